#!/usr/bin/env bash
# Times the whole-volume map against `gdu` on a reproducible tree of 520,000
# files laid out like a small system volume with a developer's home folder,
# warm cache, in one run. Every map walks the whole tree (no size is taken
# from an earlier map). Target: the map no slower than gdu.
#   bench/space-map-bench.sh [TREE_FOLDER] [RUNS]
# The tree is made once (default: $TMPDIR/sweepstead-space-map-tree, with a
# ".stamp" file beside it) and reused.
#   bench/space-map-bench.sh --real [FOLDER] [RUNS]
# Maps a real folder (default "/", the home folder as it is) instead, against
# `gdu -x` and the plain walker of bench/scan-bench.sh, as medians of RUNS
# (default 5) alternating runs, with the cores each kept busy.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SWEEPSTEAD_BUILD_DIR:-$here/build}"
# shellcheck source=bench/bench-common.sh
source "$here/bench/bench-common.sh"
# shellcheck source=bench/bench-tree.sh
source "$here/bench/bench-tree.sh"

bench_build space_map
bench="$build/bin/space_map"

if ! command -v gdu >/dev/null 2>&1; then
  bench_install gdu
fi

if [ "${1:-}" = "--real" ]; then
  root="${2:-/}"
  runs="${3:-5}"
  walker="$(bench_walker)"
  scratch="$(mktemp -d "${TMPDIR:-/tmp}/sweepstead-space-map-bench-XXXXXX")"
  trap 'rm -rf "$scratch"' EXIT
  export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
  contestants=("map=$bench $root" "gdu=gdu -x -n -p -s $root")
  [ -n "$walker" ] && contestants+=("walker=$walker $root")
  python3 "$here/bench/alternating-runs.py" 1 "${contestants[@]}" >/dev/null # warms the page cache
  results="$(python3 "$here/bench/alternating-runs.py" "$runs" "${contestants[@]}")"
  echo "folder: $root, home: $HOME; medians of $runs alternating runs (this machine may be busy: compare the ratios)"
  printf '%-12s %9s %11s %7s\n' "" "map s" "process s" "cores"
  printf '%-12s %9.4f %11.4f %7.1f\n' "map" "$(bench_value map map_s)" "$(bench_value map wall_s)" "$(bench_value map cores)"
  for who in gdu walker; do
    [ -n "$(bench_value "$who" wall_s)" ] || continue
    printf '%-12s %9s %11.4f %7.1f\n' "$who" "" "$(bench_value "$who" wall_s)" "$(bench_value "$who" cores)"
  done
  bench_ratios "map's process wall time" map "$(bench_value map wall_s)"
  exit 0
fi

tree="${1:-${TMPDIR:-/tmp}/sweepstead-space-map-tree}"
runs="${2:-3}"

make_bench_tree "$tree"
files="$(find "$tree" -type f | wc -l)"

# The preferences of the map live in a scratch folder; the home folder is the
# tree's.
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
map="$(fastest "$bench" "$tree")"
read -r roots buckets measured < <("$bench" "$tree" | sed 's/[a-z_]*=//g' | cut -d' ' -f2-)

echo "tree: $tree ($files regular files)"
echo "map: $roots top-level buckets, $buckets buckets, $measured bytes measured"
echo "gdu: ${gdu_s}s"
echo "map: ${map}s"
awk -v g="$gdu_s" -v m="$map" 'BEGIN {
  printf "ratio: gdu/map = %.2f (target >= 1)\n", g / m
  ok = g / m >= 1
  print ok ? "target: met" : "target: MISSED"
  exit ok ? 0 : 1
}'
