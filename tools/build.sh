#!/usr/bin/env bash
# Configures (first time) and builds one build tree: tools/build.sh [build-dir] [cmake-args...] [-- targets...]
# Builds take a machine-wide lock so that two never run at once on this 2-core machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
shift || true
cmake_args=()
targets=()
while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
    cmake_args+=("$1"); shift
done
# Paths relative to the build tree let ccache share objects between checkouts.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")}
lock=/tmp/lumora-build.lock
(
    flock 9
    if [ ! -f "$dir/build.ninja" ] || [ ${#cmake_args[@]} -gt 0 ]; then
        cmake -S "$root" -B "$dir" -G Ninja "${cmake_args[@]}"
    fi
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$dir" -j2 --target "${targets[@]}"
    else
        cmake --build "$dir" -j2
    fi
) 9>"$lock"
