#!/usr/bin/env bash
# Times the readings of hostile inputs whose tests count their work instead
# (bench/hostile_inputs.cpp): a Flatpak metadata file of 100,000 and of
# 200,000 extension points with a chain of runtimes, and a property list
# that names its objects 2^60 times. Twice the input should take about twice
# the time; the counts printed beside the times are what the tests check.
#   bench/hostile-inputs-bench.sh [WORK_FOLDER]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SWEEPSTEAD_BUILD_DIR:-$here/build}"
work="${1:-${TMPDIR:-/tmp}/sweepstead-hostile-inputs-bench}"
# shellcheck source=bench/bench-common.sh
source "$here/bench/bench-common.sh"

bench_build hostile_inputs
"$build/bin/hostile_inputs" "$work"
rm -rf "$work"
