#!/usr/bin/env bash
# shellcheck disable=SC2154 # `build` is set by the sourcing script
# Sourced by the benchmarks. Expects `build` to name the build folder.

# `bench_build TARGET`: builds one benchmark target of an existing build, or
# stops the run when there is no build yet. With SWEEPSTEAD_BENCH_PREBUILT=1
# the binaries already in "$build/bin" are used as they are (to time a copy
# kept from an earlier commit in the same sitting).
bench_build() {
  if [ -n "${SWEEPSTEAD_BENCH_PREBUILT:-}" ]; then
    [ -x "$build/bin/$1" ] || { echo "No $build/bin/$1." >&2; exit 1; }
    return 0
  fi
  if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
    echo "No build in $build: run scripts/dev build first." >&2
    exit 1
  fi
  cmake --build "$build" --target "$1" >/dev/null
}

# `bench_install PACKAGE…`: installs Debian packages with apt, through sudo
# when not run as root.
bench_install() {
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
}

# `bench_walker`: prints the path of the plain parallel walker (one readdir
# per folder, one fstatat per file), compiled into the build folder from
# $SWEEPSTEAD_LIMITWALK_SOURCE (default: tools/limitwalk.c of the shared
# folder beside the checkout); prints nothing when there is no source.
bench_walker() {
  local source="${SWEEPSTEAD_LIMITWALK_SOURCE:-}"
  if [ -z "$source" ]; then
    for candidate in "$here/../shared/tools/limitwalk.c" "$here/../../shared/tools/limitwalk.c"; do
      [ -f "$candidate" ] && { source="$candidate"; break; }
    done
  fi
  if [ -z "$source" ] || [ ! -f "$source" ]; then
    echo "No plain walker source (set SWEEPSTEAD_LIMITWALK_SOURCE): the walker is left out." >&2
    return 0
  fi
  mkdir -p "$build/bench-tools"
  local binary="$build/bench-tools/limitwalk"
  if [ ! -x "$binary" ] || [ "$source" -nt "$binary" ]; then
    cc -O2 -pthread "$source" -o "$binary"
  fi
  echo "$binary"
}

# `bench_value LABEL KEY`: the median KEY of LABEL in $results, the output of
# bench/alternating-runs.py; empty when it has none.
bench_value() {
  # shellcheck disable=SC2154 # `results` is set by the sourcing script
  sed -n "s/^$1 .*\\b$2=\\([^ ]*\\).*/\\1/p" <<<"$results"
}

# `bench_ratios WHAT NAME1 SECONDS1 [NAME2 SECONDS2]`: our one or two times
# against each peer of $results (gdu, walker) that ran, as "ours / the peer's".
bench_ratios() {
  echo "Ratios (our $1 / the peer's process wall time; below 1 means we are faster):"
  local who peer
  for who in gdu walker; do
    peer="$(bench_value "$who" wall_s)"
    [ -n "$peer" ] || continue
    awk -v p="$peer" -v w="$who" -v n1="$2" -v a="$3" -v n2="${4:-}" -v b="${5:-}" \
      'BEGIN { printf "  vs %-7s %s %.2f", w, n1, a / p; if (n2 != "") printf ", %s %.2f", n2, b / p; printf "\n" }'
  done
}
