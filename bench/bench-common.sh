#!/usr/bin/env bash
# shellcheck disable=SC2154 # `build` is set by the sourcing script
# Sourced by the benchmarks. Expects `build` to name the build folder.

# `bench_build TARGET`: builds one benchmark target of an existing build, or
# stops the run when there is no build yet.
bench_build() {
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
