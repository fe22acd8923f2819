#!/usr/bin/env bash
# Runs a command with a private X display (Xvfb, Mesa llvmpipe) and a private
# PulseAudio daemon whose default sink is a null sink, then tears both down.
# Used by the test command and CI, which have no display or sound server of their own.
# With LUMORA_USE_DISPLAY=1 an existing $DISPLAY is kept.
set -u

pids=()
tmp=$(mktemp -d /tmp/lumora-env.XXXXXX)
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -z "${DISPLAY:-}" ] || [ "${LUMORA_USE_DISPLAY:-0}" != 1 ]; then
    n=90
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.1
    done
    if [ ! -e "/tmp/.X11-unix/X$n" ]; then
        echo "with-display: Xvfb did not start" >&2
        cat "$tmp/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=":$n"
fi

export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p "$XDG_RUNTIME_DIR/pulse"
chmod 700 "$XDG_RUNTIME_DIR"
export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
export PULSE_STATE_PATH="$tmp/pulse-state"
unset PULSE_SERVER
if command -v pulseaudio >/dev/null; then
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
        --log-target=file:"$tmp/pulse.log" \
        -L "module-native-protocol-unix" \
        -L "module-null-sink sink_name=lumora_null sink_properties=device.description=LumoraNull" \
        -L "module-always-sink" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 1 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    if pactl info >/dev/null 2>&1; then
        pactl set-default-sink lumora_null >/dev/null 2>&1
    else
        echo "with-display: PulseAudio did not start; sound tests will fail" >&2
        cat "$tmp/pulse.log" >&2 2>/dev/null
    fi
fi

"$@"
