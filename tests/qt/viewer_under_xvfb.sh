#!/usr/bin/env bash
# Starts the program on a virtual X display, as scripts/run does where a display exists, and
# checks that it opens the desktop viewer and ends cleanly on SIGTERM.
# Exit 77 (skipped) when Xvfb is not installed.
set -uo pipefail

program="${1:?usage: viewer_under_xvfb.sh <path to tovalin>}"
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: Xvfb is not installed (scripts/bootstrap installs it)"
  exit 77
fi

work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  for log in xvfb.log program.err program.out; do
    [ -s "$work/$log" ] && { echo "--- $log"; tail -n 30 "$work/$log"; }
  done
  exit 1
}

# Polls a condition for up to $1 seconds.
wait_for() {
  local seconds="$1"; shift
  local tries=$((seconds * 10))
  while [ "$tries" -gt 0 ]; do
    "$@" && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

# Xvfb picks a free display itself and names it on the given descriptor once it is ready.
Xvfb -displayfd 3 -screen 0 1600x1100x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
display=":$(head -n1 "$work/display")"

# Under LeakSanitizer, the X platform's system libraries keep memory until the process ends.
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -m 700 "$work/runtime"
DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  TOVALIN_DESKTOP="" LSAN_OPTIONS="suppressions=$here/lsan-system-libraries.supp:print_suppressions=0:${LSAN_OPTIONS:-}" \
  "$program" </dev/null >"$work/program.out" 2>"$work/program.err" &
program_pid=$!

viewer_announced() { grep -q "desktop viewer" "$work/program.err"; }
wait_for 30 viewer_announced || fail "the program did not open the desktop viewer on $display"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended early"

if command -v xwininfo >/dev/null 2>&1; then
  viewer_mapped() { DISPLAY="$display" xwininfo -root -tree 2>/dev/null | grep -q "simulated desktop"; }
  wait_for 20 viewer_mapped || fail "no viewer window on $display"
fi

kill -TERM "$program_pid"
wait "$program_pid"
status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program exited with $status after SIGTERM"
echo "the desktop viewer opened on $display and the program ended cleanly"
