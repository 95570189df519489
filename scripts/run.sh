#!/usr/bin/env bash
# Installs what is missing, builds, starts the local kernel with its demo accounts on the app's
# built-in server address (http://127.0.0.1:7443) and opens the app. Closing the app stops the
# kernel. Conversations are kept in build/demo-kernel.sqlite between runs. The demo password is
# ORVANE_DEMO_PASSWORD when set; otherwise one is drawn at random for the data folder and kept,
# readable only by you, in build/demo-kernel.password.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/setup.sh"

build_dir=${ORVANE_BUILD_DIR:-$root/build}
log="$build_dir/demo-kernel.log"
password_file="$build_dir/demo-kernel.password"
if [ -n "${ORVANE_DEMO_PASSWORD:-}" ]; then
  password=$ORVANE_DEMO_PASSWORD
else
  if [ ! -s "$password_file" ]; then
    (umask 077 && head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$password_file")
  fi
  chmod 600 "$password_file"
  password=$(head -n 1 "$password_file")
fi

# The password reaches the kernel through its environment, never its command line.
ORVANE_DEMO_PASSWORD=$password "$build_dir/kernel/orvane-kernel" --listen 127.0.0.1:7443 \
  --data "$build_dir/demo-kernel.sqlite" --seed-demo >"$log" 2>&1 &
kernel=$!
stop_kernel() { kill "$kernel" 2>/dev/null || true; wait "$kernel" 2>/dev/null || true; }
trap stop_kernel EXIT
trap 'exit 130' INT TERM HUP

for _ in $(seq 1 100); do
  grep -q "listening on" "$log" 2>/dev/null && break
  if ! kill -0 "$kernel" 2>/dev/null; then
    echo "run: orvane-kernel did not start (is port 7443 in use?):" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done

cat <<MSG
run: local kernel on http://127.0.0.1:7443 (log: $log)
run: sign in as member@demo.orvane.test (or admin@demo.orvane.test) with password: $password
MSG
if [ -z "${ORVANE_DEMO_PASSWORD:-}" ]; then
  echo "run: (the password is kept in $password_file)"
fi
# As root the web engine refuses to start with its sandbox (and the app would show no web
# content at all), so it runs without one here, and says what that gives up.
if [ "$(id -u)" -eq 0 ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX+set}" ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
  cat >&2 <<'WARN'
run: WARNING: running as root, so the web engine runs WITHOUT its sandbox
run:   (QTWEBENGINE_DISABLE_SANDBOX=1). The policy pages and the agent's interactive charts are
run:   shown, but a flaw in the web engine exploited by a page would run with root's rights on
run:   this machine instead of being confined. Run as an ordinary user to keep the sandbox.
WARN
fi
"$build_dir/host/Orvane_AI"
