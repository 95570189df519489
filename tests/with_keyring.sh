#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with a throw-away, unlocked gnome-keyring
# and a temporary HOME, so keychain tests use a real Secret Service and leave nothing behind.
set -u
KR_HOME=$(mktemp -d)
export KR_HOME
dbus-run-session -- sh -c '
  export HOME="$KR_HOME" XDG_DATA_HOME="$KR_HOME/share" XDG_CONFIG_HOME="$KR_HOME/config" XDG_CACHE_HOME="$KR_HOME/cache"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  printf %s throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$@"' sh "$@" 2> >(grep -v "Failed to set fd limit" >&2)
rc=$?
rm -rf "$KR_HOME"
exit $rc
