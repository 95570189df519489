# Steps the AT-SPI walks share (sourced; runs inside atspi_session.sh).
dump=$(dirname "${BASH_SOURCE[0]}")/atspi_dump.py
show() { sleep "${2:-1.5}"; echo "=== $1"; "$dump" dump; }
click() { "$dump" click "$1" >/dev/null; }
wait_for() { "$dump" wait "$1" -t "${2:-20}" >/dev/null; }

# Agrees to the privacy terms of the fresh app and signs in as the demo account $1.
agree_and_sign_in() {
  wait_for "push button:Agree and continue" 60
  click "check box:I have read"
  click "push button:Agree and continue"
  wait_for "password text:" 30
  sleep 1
  click "text:"
  xdotool type --delay 20 "$1"
  click "password text:"
  xdotool type --delay 20 "$ORVANE_DEMO_PASSWORD"
  xdotool key Return
}
