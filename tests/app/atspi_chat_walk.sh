#!/usr/bin/env bash
# Walks the conversation list and the chat page of the fresh app by its accessibility tree,
# signed in as the demo member, and prints each screen's tree: the empty list, a new
# conversation, a Markdown answer, the demo turn's approval and question dialogs, the list with
# the conversation in it and its row menu. Runs inside atspi_session.sh:
#   tests/app/atspi_session.sh tests/app/atspi_chat_walk.sh
set -eu
dump=$(dirname "$0")/atspi_dump.py
show() { sleep "${2:-1.5}"; echo "=== $1"; "$dump" dump; }
click() { "$dump" click "$1" >/dev/null; }
wait_for() { "$dump" wait "$1" -t "${2:-20}" >/dev/null; }

wait_for "push button:Agree and continue" 60
click "check box:I have read"
click "push button:Agree and continue"
wait_for "password text:" 30
sleep 1
click "text:"
xdotool type --delay 20 "member@demo.orvane.test"
click "password text:"
xdotool type --delay 20 "$ORVANE_DEMO_PASSWORD"
xdotool key Return
wait_for "push button:Start a conversation" 30
show "empty conversation list"
click "push button:Start a conversation"
wait_for "text:Message Orvane" 20
show "empty chat page"
click "text:Message Orvane"
xdotool type --delay 10 "/markdown"
xdotool key Return
sleep 8
show "Markdown answer" 1
xdotool type --delay 10 "/demo"
xdotool key Return
wait_for "push button:Allow once" 40
show "approval dialog" 1
click "push button:Allow once"
sleep 3
echo "=== question dialog (or what follows the approval)"; "$dump" dump
click "push button:Back to conversations"
sleep 2
show "conversation list with a conversation"
