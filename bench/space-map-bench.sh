#!/usr/bin/env bash
# Times the whole-volume map against `gdu` on a reproducible tree of 520,000
# files laid out like a small system volume with a developer's home folder,
# warm cache, in one run: a first map (empty path-size cache) and a second
# map of the unchanged tree (served from the cache).
#   bench/space-map-bench.sh [TREE_FOLDER] [RUNS]
# The tree is made once (default: $TMPDIR/sweepstead-space-map-tree, with a
# ".stamp" file beside it) and reused. Targets: the first map no slower than
# gdu, the second at least five times faster than the first.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SWEEPSTEAD_BUILD_DIR:-$here/build}"
tree="${1:-${TMPDIR:-/tmp}/sweepstead-space-map-tree}"
runs="${2:-3}"
stamp="space-map-tree v1: 500,000 files"

if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  echo "No build in $build: run scripts/dev build first." >&2
  exit 1
fi
cmake --build "$build" --target space_map >/dev/null
bench="$build/bin/space_map"

if ! command -v gdu >/dev/null 2>&1; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends gdu
fi

if [ "$(cat "$tree.stamp" 2>/dev/null || true)" != "$stamp" ]; then
  echo "Building $tree …"
  rm -rf "$tree" "$tree.stamp"
  python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
n = 0
block = b"x" * 3000

def files(folder, count):
    global n
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        fd = os.open(os.path.join(folder, "f%04d.dat" % i), os.O_WRONLY | os.O_CREAT, 0o644)
        os.write(fd, block[: (n * 2654435761) % 3000])
        os.close(fd)
        n += 1

home = os.path.join(root, "home", "bench")
for p in range(20):
    project = os.path.join(home, "Projects", "p%02d" % p)
    for m in range(200):
        files(os.path.join(project, "node_modules", "m%03d" % m, "lib"), 50)
    files(os.path.join(project, "src"), 2000)
    files(os.path.join(project, ".next", "cache"), 1000)
for c in range(50):
    files(os.path.join(home, "Library", "Caches", "c%02d" % c), 200)
for a in range(10):
    files(os.path.join(home, "Library", "Application Support", "app%d" % a, "data"), 1000)
for c in range(20):
    files(os.path.join(home, ".cache", "pip", "w%02d" % c), 500)
for l in range(200):
    files(os.path.join(root, "usr", "lib", "l%03d" % l), 500)
for s in range(200):
    files(os.path.join(root, "usr", "share", "s%03d" % s), 400)
for t in range(20):
    files(os.path.join(root, "opt", "tool", "t%02d" % t), 1000)
for v in range(10):
    files(os.path.join(root, "var", "lib", "v%d" % v), 1000)
print(n, "files")
PY
  sync
  echo "$stamp" > "$tree.stamp"
fi
files="$(find "$tree" -type f | wc -l)"

# The cache and preferences of the map live in a scratch folder; the home
# folder is the tree's.
scratch="$(mktemp -d "${TMPDIR:-/tmp}/sweepstead-space-map-bench-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export HOME="$tree/home/bench" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
  XDG_CACHE_HOME="$scratch/cache"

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

gdu_s="$(fastest gdu -n -p -s "$tree")"
first="$(fastest "$bench" "$tree" first)"
"$bench" "$tree" first >/dev/null
second="$(fastest "$bench" "$tree" second)"
read -r _ roots buckets measured < <("$bench" "$tree" second)

echo "tree: $tree ($files regular files)"
echo "map: $roots top-level buckets, $buckets buckets, $measured bytes measured"
echo "gdu:        ${gdu_s}s"
echo "first map:  ${first}s"
echo "second map: ${second}s"
awk -v g="$gdu_s" -v f="$first" -v s="$second" 'BEGIN {
  printf "ratios: gdu/first = %.2f (target >= 1), first/second = %.2f (target >= 5)\n", g / f, f / s
  ok = (g / f >= 1) && (f / s >= 5)
  print ok ? "targets: met" : "targets: MISSED"
  exit ok ? 0 : 1
}'
