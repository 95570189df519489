#!/usr/bin/env bash
# Walks the fresh app through consent and sign-in by its accessibility tree and prints the tree
# of each screen. Runs inside tests/app/atspi_session.sh:
#   tests/app/atspi_session.sh tests/app/atspi_walk.sh
set -eu
dump=$(dirname "$0")/atspi_dump.py
"$dump" wait "push button:Agree and continue" -t 60 >/dev/null
echo "=== consent"; "$dump" dump
"$dump" click "check box:I have read" >/dev/null
"$dump" click "push button:Agree and continue" >/dev/null
"$dump" wait "password text:" -t 30 >/dev/null
sleep 1
echo "=== sign-in"; "$dump" dump
"$dump" click "text:" >/dev/null # the account field, the first text field
xdotool type --delay 20 "member@demo.orvane.test"
"$dump" click "password text:" >/dev/null
xdotool type --delay 20 "$ORVANE_DEMO_PASSWORD"
xdotool key Return
"$dump" wait "push button:Show navigation" -t 30 >/dev/null
sleep 2
echo "=== signed in"; "$dump" dump
"$dump" click "push button:Show navigation" >/dev/null
sleep 1.5
echo "=== navigation shown"; "$dump" dump
