#!/usr/bin/env bash
# Walks the conversation list and the chat page of the fresh app by its accessibility tree,
# signed in as the demo member, and prints each screen's tree: the empty list, a new
# conversation, a Markdown answer, the demo turn's approval and question dialogs, the list with
# the conversation in it. Runs inside atspi_session.sh:
#   tests/app/atspi_session.sh tests/app/atspi_chat_walk.sh
set -eu
. "$(dirname "$0")/atspi_walk_steps.sh"

agree_and_sign_in "member@demo.orvane.test"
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
wait_for "dialog:A few questions" 30
show "question dialog" 1
click "push button:Skip"
sleep 8
click "push button:Back to conversations"
sleep 2
show "conversation list with a conversation"
click "push button:More"
show "conversation row menu" 1
xdotool key Escape
