#!/usr/bin/env bash
# Cold start of two builds of the app side by side: old and new bench_app_start alternate
# (the order swapped every pair) with the minimal window after each pair, under one Xvfb
# display, N pairs (default 10). Prints every run, the medians of each, and the medians of the
# pairwise new/old ratio of the first frame and new-old differences of memory. Run on a busy
# machine, only the pairwise figures mean much: both runs of a pair see the same load.
#
# Before the runs, every program's own files (the program, libApp.so, the libraries beside it)
# are dropped from the page cache and read back whole, the same way for both builds. A file
# the linker has just written is cached in larger pieces than one read back from disk, and
# the kernel maps a whole cached piece into a process at its first touch, so a fresh build
# would otherwise show more resident memory than an old one for the same pages touched.
#
#   bench/app/run_cold_pair.sh OLD/bench/app/bench_app_start NEW/bench/app/bench_app_start [pairs]
set -euo pipefail
old=$(realpath "${1:?usage: run_cold_pair.sh old/bench_app_start new/bench_app_start [pairs]}")
new=$(realpath "${2:?usage: run_cold_pair.sh old/bench_app_start new/bench_app_start [pairs]}")
pairs=${3:-10}
minimal=$(dirname "$new")/bench_minimal_window

if [ "${ORVANE_BENCH_INNER:-}" = 1 ]; then
  work=$ORVANE_BENCH_WORK
  one() {
    local mode=$1 program=$2 home
    home=$(mktemp -d "$work/home.XXXXXX")
    mkdir -p "$home/.config/Orvane" "$home/rt"
    chmod 700 "$home/rt"
    printf '[General]\norvane.consent.accepted_policy_version=1\n' >"$home/.config/Orvane/Orvane.conf"
    echo "$mode $(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/rt" \
      DBUS_SESSION_BUS_ADDRESS=disabled: QTWEBENGINE_DISABLE_SANDBOX=1 "$program" 2>/dev/null)"
  }
  for i in $(seq 1 "$pairs"); do
    if [ $((i % 2)) = 0 ]; then one old "$old"; one new "$new"; else one new "$new"; one old "$old"; fi
    one minimal "$minimal"
  done
  exit 0
fi

# The build's own files of each program: the program and the libraries of its build tree.
own_files() {
  local program=$1 tree
  tree=$(dirname "$(dirname "$(dirname "$program")")")
  echo "$program"
  find "$tree/src" -maxdepth 1 -name '*.so' 2>/dev/null
}
python3 - $(own_files "$old") $(own_files "$new") "$minimal" <<'EOF'
import os, sys
for path in sys.argv[1:]:
    fd = os.open(path, os.O_RDONLY)
    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    os.close(fd)
for path in sys.argv[1:]:
    with open(path, 'rb') as f:
        while f.read(1 << 20):
            pass
EOF

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
ORVANE_BENCH_INNER=1 ORVANE_BENCH_WORK="$work" \
  xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$old" "$new" "$pairs" | tee "$work/out.txt"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -n | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
field() { grep "^$1 " "$work/out.txt" | sed "s/.*$2=\([0-9.]*\).*/\1/"; }
for mode in old new minimal; do
  echo "median $mode: first frame $(field $mode first_frame_ms | median) ms, rss $(field $mode rss_mb | median) MB," \
    "pss $(field $mode pss_mb | median) MB, private $(field $mode private_mb | median) MB"
done
# Pairs in run order: the new run and the old run of the same pair.
pairwise() { paste <(field new "$1") <(field old "$1") | awk "{print $2}" | median; }
echo "median pairwise new/old first frame: $(pairwise first_frame_ms '$1/$2')"
echo "median pairwise new-old rss: $(pairwise rss_mb '$1-$2') MB"
echo "median pairwise new-old pss: $(pairwise pss_mb '$1-$2') MB"
echo "median pairwise new-old private: $(pairwise private_mb '$1-$2') MB"
