#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: installs what is missing,
# builds with warnings as errors, and runs every test headless (Xvfb + a null-sink PulseAudio).
# Extra arguments go to ctest (for example: -L unit, -R scheme).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/install-deps.sh
build=${LUMORA_BUILD_DIR:-$root/build}
bash tools/build.sh "$build" -DSTRICT_BUILD=ON ${LUMORA_CMAKE_ARGS:-}
bash tools/with-display.sh ctest --test-dir "$build" --output-on-failure --no-tests=error -j2 "$@"
