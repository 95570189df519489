#!/usr/bin/env bash
# Cold start of the app to the first frame of the sign-in page, beside a minimal Qt Quick
# window, alternating, N runs each (default 10) under one Xvfb display; prints every run and
# the medians. Each run is a new process with a fresh HOME whose preferences hold an accepted
# policy, so the first page is the sign-in page; there is no keychain, so nobody signs in.
set -euo pipefail
bench=$(realpath "${1:?usage: run_cold_start.sh path/to/bench_app_start [runs]}")
runs=${2:-10}
# The minimal window is its own program beside the app's, linking only Qt.
minimal=$(dirname "$bench")/bench_minimal_window

if [ "${ORVANE_BENCH_INNER:-}" = 1 ]; then
  work=$ORVANE_BENCH_WORK
  one() {
    local mode=$1 program=$bench home
    [ "$mode" = minimal ] && program=$minimal
    home=$(mktemp -d "$work/home.XXXXXX")
    mkdir -p "$home/.config/Orvane" "$home/rt"
    chmod 700 "$home/rt"
    printf '[General]\norvane.consent.accepted_policy_version=1\n' >"$home/.config/Orvane/Orvane.conf"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/rt" \
      DBUS_SESSION_BUS_ADDRESS=disabled: QTWEBENGINE_DISABLE_SANDBOX=1 "$program" 2>/dev/null
  }
  for _ in $(seq 1 "$runs"); do one app; one minimal; done
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ORVANE_BENCH_INNER=1 ORVANE_BENCH_WORK="$work" \
  xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$bench" "$runs" | tee "$work/out.txt"

median() { sort -n | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
for mode in app minimal; do
  ms=$(grep "^$mode " "$work/out.txt" | sed 's/.*first_frame_ms=\([0-9.]*\).*/\1/' | median)
  mb=$(grep "^$mode " "$work/out.txt" | sed 's/.*rss_mb=\([0-9.]*\).*/\1/' | median)
  pss=$(grep "^$mode " "$work/out.txt" | sed 's/.*pss_mb=\([0-9.]*\).*/\1/' | median)
  priv=$(grep "^$mode " "$work/out.txt" | sed 's/.*private_mb=\([0-9.]*\).*/\1/' | median)
  echo "median $mode: first frame ${ms} ms, rss ${mb} MB (pss ${pss} MB, private ${priv} MB)"
done
