#!/usr/bin/env bash
# The window under a Wayland compositor (weston, headless) names itself with
# the desktop entry's id, as docks and task bars need to tie it to its
# launcher and icon: the app id that Qt sends, read from the client's own
# protocol trace.
# Usage: wayland_app_id.sh PROGRAM DESKTOP_ENTRY
set -euo pipefail
program=$1
desktop_entry=$2
runtime=$(mktemp -d)
chmod 700 "$runtime"
cleanup() {
  kill "${program_pid:-}" "${weston_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
fail() {
  echo "wayland: $1"
  for log in "$runtime"/*.log; do
    echo "--- $log"
    tail -n 20 "$log"
  done
  echo "wayland: 0 passed, 1 failed"
  exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_for.sh"

export XDG_RUNTIME_DIR=$runtime
weston --backend=headless-backend.so --socket=quillfen-wayland --idle-time=0 \
  > "$runtime/weston.log" 2>&1 &
weston_pid=$!
wait_for 10 test -S "$runtime/quillfen-wayland" || fail "weston did not start"

(cd "$runtime" && env -u DISPLAY WAYLAND_DISPLAY=quillfen-wayland QT_QPA_PLATFORM=wayland \
  WAYLAND_DEBUG=client "$program" > "$runtime/program.out" 2> "$runtime/client.log") &
program_pid=$!
wait_for 20 grep -q 'set_app_id' "$runtime/client.log" || fail "the window set no app id"

wanted=$(basename "$desktop_entry" .desktop)
# "xdg_toplevel@15.set_app_id(...)"; libwayland 1.23 writes "xdg_toplevel#15".
sent=$(sed -n 's/.*xdg_toplevel[@#][0-9]*\.set_app_id("\([^"]*\)").*/\1/p' "$runtime/client.log" | head -n 1)
[[ "$sent" == "$wanted" ]] || fail "the app id is '$sent', not the desktop entry's '$wanted'"
echo "wayland: 1 passed, 0 failed (app id $sent)"
