#!/usr/bin/env bash
# Times the similar-photo scan against `findimagedupes` over the same folder of
# generated camera-sized JPEGs with near-duplicate groups, in one run, warm
# cache, and prints photos per second for each and their ratio.
#   bench/similar-photos-bench.sh [PHOTO_FOLDER] [COUNT]
# The folder is made once (default: $TMPDIR/sweepstead-photo-set, 1000 photos,
# a ".stamp" file beside it) and reused.
# Needs a build (scripts/dev build); installs findimagedupes with apt when it
# is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SWEEPSTEAD_BUILD_DIR:-$here/build}"
folder="${1:-${TMPDIR:-/tmp}/sweepstead-photo-set}"
count="${2:-1000}"
# shellcheck source=bench/bench-common.sh
source "$here/bench/bench-common.sh"
stamp="photo-set v1: $count photos, 4032x3024, 6 scenes and 4 near-duplicates per 10"

bench_build similar_photos
bench="$build/bin/similar_photos"

if ! command -v findimagedupes >/dev/null 2>&1; then
  bench_install findimagedupes
fi

if [ "$(cat "$folder.stamp" 2>/dev/null || true)" != "$stamp" ]; then
  echo "Building $folder …"
  rm -rf "$folder" "$folder.stamp"
  "$bench" generate "$folder" "$count"
  sync
  echo "$stamp" > "$folder.stamp"
fi
photos="$(find "$folder" -maxdepth 1 -name '*.jpg' | wc -l)"
cat "$folder"/*.jpg > /dev/null # warm the cache for both

seconds_of() {
  local start end
  start="$(date +%s%N)"
  "$@" > "$output"
  end="$(date +%s%N)"
  awk -v ns="$(( end - start ))" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

output="$(mktemp)"
trap 'rm -f "$output"' EXIT
ours="$(seconds_of "$bench" scan "$folder")"
cat "$output"
peer="$(seconds_of findimagedupes -q "$folder")"
peer_groups="$(grep -c . "$output" || true)"

echo "photos: $photos in $folder"
awk -v n="$photos" -v o="$ours" -v p="$peer" -v g="$peer_groups" 'BEGIN {
  printf "sweepstead:     %.1f photos/s (%.2fs)\n", n / o, o
  printf "findimagedupes: %.1f photos/s (%.2fs, %d groups)\n", n / p, p, g
  printf "ratio: %.2f (above 1: ours is faster; target at least 1)\n", p / o
}'
