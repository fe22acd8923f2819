#!/usr/bin/env bash
# Builds everything, makes the bundled demo project and plays it in the player.
# Uses the desktop's display; without one, a private Xvfb is started (nothing visible).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/install-deps.sh
bash tools/build.sh "$root/build"
demo="$root/build/demo/demo.lmra"
build/bin/make-demo "$demo"
if [ -n "${DISPLAY:-}" ]; then
    exec build/bin/show "$demo"
else
    echo "No display: playing the demo on a private Xvfb display." >&2
    exec bash tools/with-display.sh build/bin/show "$demo"
fi
