#!/usr/bin/env bash
# Charts in a long conversation, in the real app window under Xvfb, against orvane-kernel on a
# free loopback port: a conversation of 2,000 messages holding 10 charts,
#   - scrolled from the newest message to the oldest and back, RUNS times (default 2): PSS over
#     the app and all its web engine processes, peak and at the end (target: at most 400 MB);
#   - each chart jumped to (never seen), then away and back, RUNS times: medians of the time to
#     the first frame that shows the chart drawn, and coming back, until its live view replaces
#     the frozen image.
# The load average is printed beside every figure (other work on the machine skews them).
# Usage: bench/visuals/run_visual_scroll.sh path/to/build [RUNS]
# ORVANE_BENCH_SHOTS=<folder> keeps pictures of the window (see bench_visual_scroll.cpp);
# ORVANE_BENCH_MODES="memory" or "times" runs only that half.
set -euo pipefail
build=$(realpath "${1:?usage: run_visual_scroll.sh path/to/build [runs]}")
runs=${2:-2}
bench=$build/bench/visuals/bench_visual_scroll
kernel_bin=$build/kernel/orvane-kernel
password=bench-demo-password

if [ "${ORVANE_BENCH_INNER:-}" = 1 ]; then
  work=$ORVANE_BENCH_WORK
  load() { cut -d' ' -f1-3 /proc/loadavg | tr ' ' ','; }
  one() {
    local home before
    home=$(mktemp -d "$work/home.XXXXXX")
    mkdir -p "$home/.config/Orvane" "$home/rt"
    chmod 700 "$home/rt"
    printf '[General]\norvane.consent.accepted_policy_version=1\n' >"$home/.config/Orvane/Orvane.conf"
    before=$(load)
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/rt" \
      DBUS_SESSION_BUS_ADDRESS=disabled: QTWEBENGINE_DISABLE_SANDBOX=1 ORVANE_DEMO_PASSWORD=$password \
      QSG_RENDER_LOOP=threaded "$bench" "$@" >"$home/out.txt" 2>"$home/stderr.txt" \
      || echo "failed $* (see $home/stderr.txt)"
    sed "s/\$/ load_before=$before load_after=$(load)/" "$home/out.txt"
  }
  "$kernel_bin" --listen 127.0.0.1:0 --data "$work/kernel.sqlite" --seed-demo --demo-password "$password" \
    --daily-token-limit 0 --seed-chart-conversation "member@demo.orvane.test:2000:10:Charts in a long read" \
    >"$work/kernel.txt" 2>&1 &
  kernel=$!
  trap 'kill $kernel 2>/dev/null || true' EXIT
  for _ in $(seq 1 200); do grep -q "listening on" "$work/kernel.txt" && break; sleep 0.1; done
  url=$(sed -n 's/.*listening on \(http:[^ ]*\).*/\1/p' "$work/kernel.txt" | head -1)
  id=$(sed -n 's/^seeded conversation \([^ ]*\) .*/\1/p' "$work/kernel.txt" | head -1)
  for _ in $(seq 1 "$runs"); do
    for mode in ${ORVANE_BENCH_MODES:-memory times}; do
      one "$mode" "$url" "$id" | grep -E '^(memory|chart|times)' || true
    done
  done
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ORVANE_BENCH_INNER=1 ORVANE_BENCH_WORK="$work" \
  xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build" "$runs" | tee "$work/out.txt"

median() { sort -n | awk '{a[NR]=$1} END {if (NR==0) print "n/a"; else if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
field() { grep "^$1 " "$work/out.txt" | sed "s/.* $2=\([0-9.-]*\).*/\1/" | median; }
echo "memory (median of $runs): peak $(field memory peak_pss_mb) MB, end $(field memory end_pss_mb) MB," \
     "10 s later $(field memory end10_pss_mb) MB; target at most 400 MB"
echo "times (median over every chart and run): first drawn $(field chart first_drawn_ms) ms;" \
     "coming back drawn $(field chart back_drawn_ms) ms, live $(field chart back_live_ms) ms"
