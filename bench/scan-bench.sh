#!/usr/bin/env bash
# Times the whole scan (the scan service's pipeline, without the window) of a
# real folder against `gdu -x` and a plain parallel walker (one readdir per
# folder, one fstatat per file) in one run: a first scan (empty caches) and a repeat scan (the
# caches the scan before left), the medians of alternating runs. Prints the
# wall times, the ratios, the cores each kept busy, and where the scan's time
# went: each phase's time from the scan's own records.
#   bench/scan-bench.sh [ROOT] [RUNS]
# ROOT (default "/") is mapped as the volume; the home folder is the real one,
# as it is. Our caches and preferences live in a scratch folder. The walker
# is compiled from $SWEEPSTEAD_LIMITWALK_SOURCE (default: tools/limitwalk.c of
# the shared folder beside the checkout) into the build folder; without it
# the walker is left out. Needs a build (scripts/dev build); installs gdu
# with apt when it is missing. The page cache is warm for every contestant:
# the first round is run once untimed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SWEEPSTEAD_BUILD_DIR:-$here/build}"
root="${1:-/}"
runs="${2:-5}"
# shellcheck source=bench/bench-common.sh
source "$here/bench/bench-common.sh"

bench_build scan_pipeline
scan="$build/bin/scan_pipeline"
command -v gdu >/dev/null 2>&1 || bench_install gdu
walker="$(bench_walker)"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/sweepstead-scan-bench-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
  QT_QPA_PLATFORM=offscreen
# A first scan starts without any cache of ours.
cat >"$scratch/first" <<EOF
#!/bin/sh
rm -rf "$scratch/data" "$scratch/cache"
exec "\$@"
EOF
chmod +x "$scratch/first"

contestants=("first=$scratch/first $scan $root" "repeat=$scan $root"
  "gdu=gdu -x -n -p -s $root")
[ -n "$walker" ] && contestants+=("walker=$walker $root")

echo "Warming the page cache …"
python3 "$here/bench/alternating-runs.py" 1 "${contestants[@]}" >/dev/null
echo "Timing $runs alternating rounds of: ${contestants[*]%%=*} …"
results="$(python3 "$here/bench/alternating-runs.py" "$runs" "${contestants[@]}")"

echo
echo "root: $root, home: $HOME; medians of $runs alternating runs (this machine may be busy: compare the ratios)"
printf '%-16s %10s %10s %8s\n' "" "scan s" "process s" "cores"
for who in first repeat; do
  awk -v w="$who" -v s="$(bench_value "$who" scan_ms)" -v p="$(bench_value "$who" wall_s)" -v c="$(bench_value "$who" cpu_ms)" \
    -v st="$(bench_value "$who" stall_ms)" \
    'BEGIN { printf "%-16s %10.3f %10.3f %8.1f   (longest GUI stall %d ms)\n", w " scan", s / 1000, p, c / s, st }'
done
for who in gdu walker; do
  [ -n "$(bench_value "$who" wall_s)" ] || continue
  printf '%-16s %10s %10.3f %8.1f\n' "$who" "" "$(bench_value "$who" wall_s)" "$(bench_value "$who" cores)"
done
echo
bench_ratios "scan's wall time" first "$(bench_value first scan_ms | awk '{ print $1 / 1000 }')" \
  repeat "$(bench_value repeat scan_ms | awk '{ print $1 / 1000 }')"

echo
echo "Where the time goes (the scan's own phase records, one run each, ms):"
phases() {
  QT_LOGGING_RULES="sweepstead.scan.phases.info=true" "$@" 2>&1 >/dev/null |
    sed -n 's/.*phase "\(.*\)" from \([0-9]*\) ms took \([0-9]*\) ms.*/\2\t\3\t\1/p'
}
"$scratch/first" "$scan" "$root" >/dev/null 2>&1 # the caches a repeat scan finds
paste <(phases "$scratch/first" "$scan" "$root") <(phases "$scan" "$root") |
  awk -F'\t' 'BEGIN { printf "  %-58s %8s %8s %8s %8s\n", "phase", "first@", "first", "repeat@", "repeat" }
              { printf "  %-58s %8d %8d %8d %8d\n", $3, $1, $2, $4, $5 }'
