#!/usr/bin/env bash
# Runs a full scan of the benchmark tree (bench/bench-tree.sh, 500,000 files)
# as the volume root, with the main window on the offscreen platform and a
# heartbeat on the GUI thread, and prints the longest stall of the GUI
# thread. Target: at most 17 ms, one frame at 60 Hz.
#   bench/responsiveness-bench.sh [TREE_FOLDER]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SWEEPSTEAD_BUILD_DIR:-$here/build}"
tree="${1:-${TMPDIR:-/tmp}/sweepstead-space-map-tree}"
# shellcheck source=bench/bench-common.sh
source "$here/bench/bench-common.sh"
# shellcheck source=bench/bench-tree.sh
source "$here/bench/bench-tree.sh"

bench_build responsiveness
make_bench_tree "$tree"

# Caches, preferences and the Trash live in a scratch folder; the home folder
# is the tree's.
scratch="$(mktemp -d "${TMPDIR:-/tmp}/sweepstead-responsiveness-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export HOME="$tree/home/bench" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
  XDG_CACHE_HOME="$scratch/cache" QT_QPA_PLATFORM=offscreen

"$build/bin/responsiveness" "$tree"
