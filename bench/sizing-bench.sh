#!/usr/bin/env bash
# Times FileSizer::directorySize against `du -s` and `gdu` on a reproducible
# tree of 200,000 files in 1,000 folders, warm cache, in one run.
#   bench/sizing-bench.sh [TREE_FOLDER] [RUNS]
# The tree is made once (default: $TMPDIR/sweepstead-sizing-tree, with a
# ".stamp" file beside it) and reused.
# Needs a build (scripts/dev build, or the README's build by hand); installs
# gdu with apt when it is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SWEEPSTEAD_BUILD_DIR:-$here/build}"
tree="${1:-${TMPDIR:-/tmp}/sweepstead-sizing-tree}"
runs="${2:-5}"
# shellcheck source=bench/bench-common.sh
source "$here/bench/bench-common.sh"
stamp="sizing-tree v1: 10 x 100 folders, 200 files each"

bench_build directory_size
bench="$build/bin/directory_size"

if ! command -v gdu >/dev/null 2>&1; then
  bench_install gdu
fi

# 10 top folders holding 99 subfolders each: 1,000 folders of 200 files.
# File sizes follow a fixed sequence, so every run builds the same tree.
if [ "$(cat "$tree.stamp" 2>/dev/null || true)" != "$stamp" ]; then
  echo "Building $tree …"
  rm -rf "$tree" "$tree.stamp"
  python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
os.makedirs(root)
n = 0
folders = [os.path.join(root, "d%02d" % top) for top in range(10)]
for top in list(folders):
    os.mkdir(top)
    for sub in range(99):
        folders.append(os.path.join(top, "s%02d" % sub))
        os.mkdir(folders[-1])
block = b"x" * 20000
for folder in folders:
    for i in range(200):
        size = (n * 2654435761) % 20000
        with open(os.path.join(folder, "f%03d.dat" % i), "wb") as f:
            f.write(block[:size])
        n += 1
PY
  sync
  echo "$stamp" > "$tree.stamp"
fi

# Allocated bytes of the regular files, independently of our code.
expected="$(find "$tree" -type f -printf '%b\n' | awk '{ s += $1 } END { printf "%.0f", s * 512 }')"
files="$(find "$tree" -type f | wc -l)"

# Fastest wall time of $runs runs after one warming run, whole process included.
fastest() {
  local best="" t
  "$@" >/dev/null
  for _ in $(seq "$runs"); do
    local start end
    start="$(date +%s%N)"
    "$@" >/dev/null
    end="$(date +%s%N)"
    t=$(( end - start ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best="$t"; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}

ours="$(fastest "$bench" "$tree")"
du_s="$(fastest du -s "$tree")"
gdu_s="$(fastest gdu -n -p -s "$tree")"
read -r bytes counted inner < <("$bench" "$tree" "$runs")

echo "tree: $tree ($files regular files, $expected allocated bytes)"
echo "directory_size: $bytes bytes, $counted files, ${ours}s wall (${inner}s inside)"
echo "du -s:          ${du_s}s"
echo "gdu:            ${gdu_s}s"
awk -v o="$ours" -v d="$du_s" -v g="$gdu_s" \
  'BEGIN { printf "ratios: du/ours = %.2f, gdu/ours = %.2f (above 1: ours is faster)\n", d / o, g / o }'
if [ "$bytes" = "$expected" ] && [ "$counted" = "$files" ]; then
  echo "byte total: matches the sum of st_blocks x 512"
else
  echo "byte total: MISMATCH (expected $expected bytes, $files files)" >&2
  exit 1
fi
