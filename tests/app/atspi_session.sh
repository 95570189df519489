#!/usr/bin/env bash
# Runs the app as a screen reader meets it and runs a command beside it: an X server (Xvfb), a
# private D-Bus session with the accessibility bus and a throw-away unlocked keyring, a
# temporary HOME (so the app starts fresh: consent, then sign-in), the local kernel with its
# demo accounts on the app's built-in address, and the app with accessibility on.
#
#   tests/app/atspi_session.sh tests/app/atspi_dump.py dump
#   tests/app/atspi_session.sh sh -c 'tests/app/atspi_dump.py click "push button:Agree" && ...'
#
# As root it runs in a network namespace of its own (unshare -n), so the kernel's fixed port
# does not clash with another kernel on this machine. The demo password is
# ORVANE_DEMO_PASSWORD (default demo-password-1); ORVANE_BUILD_DIR picks the build (default
# build/), ORVANE_KERNEL another kernel binary; accounts: member@demo.orvane.test,
# admin@demo.orvane.test. Debian packages: xvfb, dbus, at-spi2-core, python3-pyatspi,
# gnome-keyring, xdotool.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORVANE_BUILD_DIR:-$root/build}
[ $# -gt 0 ] || set -- "$root/tests/app/atspi_dump.py" dump

if [ "$(id -u)" = 0 ] && [ -z "${ORVANE_ATSPI_NETNS:-}" ]; then
  exec env ORVANE_ATSPI_NETNS=1 unshare -n "$0" "$@"
fi
if [ -n "${ORVANE_ATSPI_NETNS:-}" ]; then
  ip link set lo up
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ORVANE_ATSPI_SCRATCH="$scratch" ORVANE_ATSPI_BUILD="$build"
export ORVANE_ATSPI_KERNEL=${ORVANE_KERNEL:-$build/kernel/orvane-kernel}
export ORVANE_DEMO_PASSWORD=${ORVANE_DEMO_PASSWORD:-demo-password-1}

xvfb-run -a -s "-screen 0 1400x900x24" dbus-run-session -- bash -c '
  set -u
  export HOME="$ORVANE_ATSPI_SCRATCH/home" XDG_DATA_HOME="$ORVANE_ATSPI_SCRATCH/home/share" \
    XDG_CONFIG_HOME="$ORVANE_ATSPI_SCRATCH/home/config" XDG_CACHE_HOME="$ORVANE_ATSPI_SCRATCH/home/cache" \
    XDG_RUNTIME_DIR="$ORVANE_ATSPI_SCRATCH/run"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  printf %s throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  "$ORVANE_ATSPI_KERNEL" --listen 127.0.0.1:7443 --seed-demo \
    --demo-password "$ORVANE_DEMO_PASSWORD" >"$ORVANE_ATSPI_SCRATCH/kernel.log" 2>&1 &
  kernel=$!
  for _ in $(seq 1 100); do grep -q "listening on" "$ORVANE_ATSPI_SCRATCH/kernel.log" && break; sleep 0.1; done
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QTWEBENGINE_DISABLE_SANDBOX=1 \
    "$ORVANE_ATSPI_BUILD/host/Orvane_AI" >"$ORVANE_ATSPI_SCRATCH/app.log" 2>&1 &
  app=$!
  "$@"
  rc=$?
  kill "$app" "$kernel" 2>/dev/null
  wait "$app" "$kernel" 2>/dev/null
  exit $rc' bash "$@" 2> >(grep -v "Failed to set fd limit" >&2)
