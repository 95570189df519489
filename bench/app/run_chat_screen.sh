#!/usr/bin/env bash
# The chat screen with long conversations, in the real app window under Xvfb, against
# orvane-kernel on a free loopback port (handed to the app as ORVANE_BENCH_SERVER):
#   - streaming the 50 KB bench answer at 200 deltas/s into a conversation of 2,000 messages and
#     into one of 10, alternating, PAIRS pairs (default 5): medians of p50, p95 and max frame
#     interval, of the worst event-loop lateness, and the delegates created;
#   - memory (PSS) after reading a 2,000-message conversation to the top and back down, beside
#     a 20-message one;
#   - switching between 50-message conversations: the first open, then the median of the rest.
# Usage: bench/app/run_chat_screen.sh build [PAIRS]
set -euo pipefail
build=$(realpath "${1:?usage: run_chat_screen.sh path/to/build [pairs]}")
pairs=${2:-5}
bench=$build/bench/app/bench_chat_screen
kernel_bin=$build/kernel/orvane-kernel
password=bench-demo-password

if [ "${ORVANE_BENCH_INNER:-}" = 1 ]; then
  work=$ORVANE_BENCH_WORK
  one() {
    local home
    home=$(mktemp -d "$work/home.XXXXXX")
    mkdir -p "$home/.config/Orvane" "$home/rt"
    chmod 700 "$home/rt"
    printf '[General]\norvane.consent.accepted_policy_version=1\n' >"$home/.config/Orvane/Orvane.conf"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/rt" \
      DBUS_SESSION_BUS_ADDRESS=disabled: QTWEBENGINE_DISABLE_SANDBOX=1 ORVANE_DEMO_PASSWORD=$password \
      QSG_RENDER_LOOP=threaded ORVANE_BENCH_SERVER="$server" "$bench" "$@" 2>"$home/stderr.txt" \
      || echo "failed $* (see $home/stderr.txt)"
  }
  seeds=(--seed-conversation "member@demo.orvane.test:2000:Long read"
         --seed-conversation "member@demo.orvane.test:10:Short talk"
         --seed-conversation "member@demo.orvane.test:20:Twenty")
  for i in 1 2 3 4 5 6 7 8; do seeds+=(--seed-conversation "member@demo.orvane.test:50:Switch $i"); done
  "$kernel_bin" --listen 127.0.0.1:0 --data "$work/kernel.sqlite" --seed-demo --demo-password "$password" \
    --daily-token-limit 0 --bench-rate 200 "${seeds[@]}" >"$work/kernel.txt" 2>&1 &
  kernel=$!
  trap 'kill $kernel 2>/dev/null || true' EXIT
  for _ in $(seq 1 200); do grep -q "listening on" "$work/kernel.txt" && break; sleep 0.1; done
  server=$(sed -n 's/.*listening on \(http:\/\/[^ ]*\).*/\1/p' "$work/kernel.txt" | head -1)
  [ -n "$server" ] || { echo "the kernel did not start (see $work/kernel.txt)" >&2; exit 1; }
  id_of() { grep "seeded conversation .*\"$1\"" "$work/kernel.txt" | sed 's/seeded conversation \([^ ]*\) .*/\1/'; }
  long=$(id_of "Long read"); short=$(id_of "Short talk"); twenty=$(id_of "Twenty")
  switches=$(for i in 1 2 3 4 5 6 7 8; do id_of "Switch $i"; done | paste -sd, -)
  # Memory first: every stream run adds its 50 KB answer to the conversation it streams into.
  echo "long $(one memory "$long" | grep '^memory')"
  echo "twenty $(one memory "$twenty" | grep '^memory')"
  one switch "$switches" | grep '^switch'
  for _ in $(seq 1 "$pairs"); do
    echo "long $(one stream "$long" | grep '^stream')"
    echo "short $(one stream "$short" | grep '^stream')"
  done
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ORVANE_BENCH_INNER=1 ORVANE_BENCH_WORK="$work" \
  xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build" "$pairs" | tee "$work/out.txt"

median() { sort -n | awk '{a[NR]=$1} END {if (NR==0) print "n/a"; else if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
field() { grep "^$1 stream" "$work/out.txt" | sed "s/.* $2=\([0-9.]*\).*/\1/" | median; }
for size in long short; do
  echo "median $size: frame p50 $(field $size p50_ms) ms, p95 $(field $size p95_ms) ms, max $(field $size max_ms) ms;" \
       "worst lateness $(field $size stall_max_ms) ms; delegates created $(field $size delegates_created)"
done
echo "switch first: $(grep '^switch .*first=1' "$work/out.txt" | sed 's/.* ms=\([0-9.]*\).*/\1/') ms;" \
     "later median: $(grep '^switch .*first=0' "$work/out.txt" | sed 's/.* ms=\([0-9.]*\).*/\1/' | median) ms"
