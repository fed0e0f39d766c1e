#!/usr/bin/env bash
# Moves 10,000 small files and one folder of 100,000 files to the Trash and
# puts them back: our Trash (journal included) against `gio trash` and
# `trash-put` on the same items, in one run, and prints the ratios. Every
# run ends with every item back in place, byte for byte, or the bench fails.
#   bench/trash-bench.sh [WORK_FOLDER]
# The work folder (default: $TMPDIR/sweepstead-trash-bench) holds a fake HOME,
# so no real Trash is touched; it must be on one device.
# Needs a build (scripts/dev build); installs libglib2.0-bin and trash-cli
# with apt when they are missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SWEEPSTEAD_BUILD_DIR:-$here/build}"
work="${1:-${TMPDIR:-/tmp}/sweepstead-trash-bench}"
# shellcheck source=bench/bench-common.sh
source "$here/bench/bench-common.sh"

bench_build trash_roundtrip
bench="$build/bin/trash_roundtrip"

need=()
command -v gio >/dev/null 2>&1 || need+=(libglib2.0-bin)
command -v trash-put >/dev/null 2>&1 || need+=(trash-cli)
if [ ${#need[@]} -gt 0 ]; then
  bench_install "${need[@]}"
fi

rm -rf "$work"
mkdir -p "$work/home/.local/share" "$work/home/.config" "$work/home/.cache" "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export XDG_CACHE_HOME="$work/home/.cache" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"
unset DBUS_SESSION_BUS_ADDRESS
data="$HOME/data"

echo "Building the data set in $data …"
python3 - "$data" <<'PY'
import os, sys
root = sys.argv[1]
os.makedirs(os.path.join(root, "small"))
for i in range(10000):
    with open(os.path.join(root, "small", "file%05d.txt" % i), "wb") as f:
        f.write(b"small file %d\n" % i * (1 + i % 7))
for top in range(100):
    folder = os.path.join(root, "big", "d%02d" % top)
    os.makedirs(folder)
    for i in range(1000):
        with open(os.path.join(folder, "f%03d.dat" % i), "wb") as f:
            f.write(b"%d-%d\n" % (top, i))
PY
manifest() { (cd "$data" && find . -type f -print0 | sort -z | xargs -0 sha256sum | sha256sum | cut -d' ' -f1); }
expected="$(manifest)"
count="$(find "$data" -type f | wc -l)"

now_ms() { date +%s%3N; }
verify() {
  local got left
  got="$(manifest)"
  left="$(find "$XDG_DATA_HOME/Trash/files" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)"
  if [ "$got" != "$expected" ] || [ "$left" -ne 0 ]; then
    echo "FAIL ($1): the data set did not come back whole ($left items left in the Trash)" >&2
    exit 1
  fi
}
restore() { "$bench" restore | sed -n 's/^restore_ms=\([0-9]*\).*/\1/p'; }

declare -A files_ms folder_ms back_ms
sync

# Ours: one batch of 10,000 files, then the folder; the journal is recorded.
out="$("$bench" move "$data")"
files_ms[ours]="$(sed -n 's/.*files_ms=\([0-9]*\).*/\1/p' <<<"$out")"
folder_ms[ours]="$(sed -n 's/.*folder_ms=\([0-9]*\).*/\1/p' <<<"$out")"
files_gui_ms="$(sed -n 's/.*files_gui_ms=\([0-9]*\).*/\1/p' <<<"$out")"
[ -s "$XDG_DATA_HOME/Sweepstead/ReclaimJournal.json" ] || { echo "FAIL: no journal written" >&2; exit 1; }
back_ms[ours]="$(restore)"
verify ours

peer_run() { # name command...
  local name="$1"; shift
  local t0 t1
  t0="$(now_ms)"
  (cd "$data/small" && find . -maxdepth 1 -type f -printf '%P\0' | sort -z | xargs -0 "$@")
  t1="$(now_ms)"
  files_ms[$name]=$((t1 - t0))
  t0="$(now_ms)"
  "$@" "$data/big"
  t1="$(now_ms)"
  folder_ms[$name]=$((t1 - t0))
  back_ms[$name]="$(restore)"
  verify "$name"
}
peer_run gio gio trash
peer_run trash-put trash-put

rate() { awk -v n="$1" -v ms="$2" 'BEGIN { if (ms < 1) ms = 1; printf "%.0f", n * 1000 / ms }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a < 1) a = 1; printf "%.2f", b / a }'; }

echo
echo "Data set: 10,000 small files and one folder of 100,000 files ($count files), all restored byte for byte."
printf '%-10s %14s %14s %16s\n' "" "10,000 files" "1 big folder" "Put Back (all)"
for who in ours gio trash-put; do
  printf '%-10s %11s ms %11s ms %13s ms   (%s files/s)\n' "$who" "${files_ms[$who]}" "${folder_ms[$who]}" \
    "${back_ms[$who]}" "$(rate 10000 "${files_ms[$who]}")"
done
echo
echo "Speed ratios (peer time / our time; above 1 means we are faster):"
for who in gio trash-put; do
  echo "  vs $who: 10,000 files $(ratio "${files_ms[ours]}" "${files_ms[$who]}"), big folder $(ratio "${folder_ms[ours]}" "${folder_ms[$who]}"), both $(ratio $((files_ms[ours] + folder_ms[ours])) $((files_ms[$who] + folder_ms[$who])))"
done
echo "(Put Back of every run uses our Put Back; the folder move includes measuring its 100,000 files for the journal.)"
echo "The journal's record of the 10,000-file batch held the GUI thread for ${files_gui_ms:-?} ms (target: at most 50 ms)."
