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
# shellcheck source=bench/bench-common.sh
source "$here/bench/bench-common.sh"
# shellcheck source=bench/bench-tree.sh
source "$here/bench/bench-tree.sh"

bench_build space_map
bench="$build/bin/space_map"

if ! command -v gdu >/dev/null 2>&1; then
  bench_install gdu
fi

make_bench_tree "$tree"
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
