#!/usr/bin/env bash
# Installs what is missing, builds, starts the local kernel with its demo accounts on the app's
# built-in server address (http://127.0.0.1:7443) and opens the app. Closing the app stops the
# kernel. The demo password is ORVANE_DEMO_PASSWORD (default below); conversations are kept in
# build/demo-kernel.sqlite between runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/setup.sh"

build_dir=${ORVANE_BUILD_DIR:-$root/build}
password=${ORVANE_DEMO_PASSWORD:-demo-password-1}
log="$build_dir/demo-kernel.log"

"$build_dir/kernel/orvane-kernel" --listen 127.0.0.1:7443 --data "$build_dir/demo-kernel.sqlite" \
  --seed-demo --demo-password "$password" >"$log" 2>&1 &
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
"$build_dir/host/Orvane_AI"
