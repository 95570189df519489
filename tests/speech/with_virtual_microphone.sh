#!/usr/bin/env bash
# Runs a command with a private PulseAudio whose default input is a virtual microphone: what
# is played into the sink "vmic" (paplay -d vmic) is heard there. The command learns the sink's
# name from ORVANE_TEST_SPEAKER. Needs pulseaudio and pulseaudio-utils.
set -u
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home PULSE_RUNTIME_PATH=$work/runtime/pulse
mkdir -p "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
# Qt skips raw monitor sources, hence the remapped source over the sink's monitor.
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=stderr \
  -L module-native-protocol-unix \
  -L "module-null-sink sink_name=vmic rate=16000 channels=1" \
  -L "module-remap-source source_name=mic master=vmic.monitor" 2>"$work/pulse.log" &
pulse=$!
cleanup() {
  kill "$pulse" 2>/dev/null
  wait "$pulse" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
if ! pactl set-default-source mic; then
  echo "FAIL: the private PulseAudio did not start"
  cat "$work/pulse.log"
  exit 1
fi
ORVANE_TEST_SPEAKER=vmic "$@"
