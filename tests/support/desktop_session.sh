#!/usr/bin/env bash
# Runs a command in a private desktop session of its own, as a user's desktop
# has one: an X server (Xvfb), a D-Bus session bus, the accessibility bus that
# screen readers listen on, with --ibus the ibus input method with its
# Hangul engine (2-set layout) selected, with --orca the Orca screen reader,
# speaking to a silent speech server (silent_speech_server.py), and with
# --openbox the openbox window manager, which activates and focuses windows
# as a desktop's does (without it, nothing does but the programs). Qt programs
# started inside use X11, talk to screen readers and, with --ibus, take Korean
# input through ibus. With --orca, QUILLFEN_ORCA_LOG names Orca's debug log,
# whose "SPEECH OUTPUT" lines are what it says (tests/support/orca_speech.py
# reads them).
# Usage: desktop_session.sh [--ibus] [--orca] [--openbox] COMMAND [ARGS...]
set -euo pipefail

options=()
with_ibus=0
with_orca=0
with_openbox=0
while [[ ${1:-} == --ibus || ${1:-} == --orca || ${1:-} == --openbox ]]; do
  options+=("$1")
  [[ $1 == --ibus ]] && with_ibus=1
  [[ $1 == --orca ]] && with_orca=1
  [[ $1 == --openbox ]] && with_openbox=1
  shift
done

if [[ -z ${QUILLFEN_IN_DESKTOP_SESSION:-} ]]; then
  export QUILLFEN_IN_DESKTOP_SESSION=1
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  status=0
  XDG_RUNTIME_DIR=$runtime HOME=$runtime dbus-run-session -- bash "$0" \
    "${options[@]}" "$@" || status=$?
  rm -rf "$runtime"
  exit "$status"
fi

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"

exec 3> "$XDG_RUNTIME_DIR/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$XDG_RUNTIME_DIR/xvfb.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$XDG_RUNTIME_DIR/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$XDG_RUNTIME_DIR/display")"

if ((with_openbox)); then
  openbox --sm-disable > "$XDG_RUNTIME_DIR/openbox.log" 2>&1 &
  pids+=($!)
  # It has taken the screen once it names itself on the root window.
  wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    { echo "openbox did not start" >&2; cat "$XDG_RUNTIME_DIR/openbox.log" >&2; exit 1; }
fi

/usr/libexec/at-spi-bus-launcher --launch-immediately > "$XDG_RUNTIME_DIR/atspi.log" 2>&1 &
pids+=($!)
wait_for 10 dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.GetNameOwner string:org.a11y.Bus ||
  { echo "the accessibility bus did not start" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0 GTK_MODULES=

if ((with_ibus)); then
  export QT_IM_MODULE=ibus GTK_IM_MODULE=ibus XMODIFIERS=@im=ibus
  # The engine and layout the users have: Hangul, 2-set, switched on.
  gsettings set org.freedesktop.ibus.general preload-engines "['hangul']" 2>/dev/null || true
  gsettings set org.freedesktop.ibus.engine.hangul hangul-keyboard '2' 2>/dev/null || true
  gsettings set org.freedesktop.ibus.engine.hangul initial-input-mode 'hangul' 2>/dev/null || true
  ibus-daemon --xim --panel disable --emoji-extension= --verbose > "$XDG_RUNTIME_DIR/ibus.log" 2>&1 &
  pids+=($!)
  wait_for 15 ibus engine hangul || { echo "ibus did not start its Hangul engine" >&2; cat "$XDG_RUNTIME_DIR/ibus.log" >&2; exit 1; }
fi

if ((with_orca)); then
  # What Orca says is read from its log, not heard: it speaks to a speech
  # server that answers as speech-dispatcher does and says nothing, on
  # speech-dispatcher's socket in this session's runtime folder.
  speech_socket=$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/silent_speech_server.py" "$speech_socket" \
    > "$XDG_RUNTIME_DIR/speech-server.log" 2>&1 &
  speech_server=$!
  pids+=($speech_server)
  wait_for 10 test -S "$speech_socket" ||
    { echo "the speech server did not start" >&2; cat "$XDG_RUNTIME_DIR/speech-server.log" >&2; exit 1; }
  export QUILLFEN_ORCA_LOG=$XDG_RUNTIME_DIR/orca-debug.log
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/orca_headless.py" --disable=braille \
    --debug-file="$QUILLFEN_ORCA_LOG" > "$XDG_RUNTIME_DIR/orca.log" 2>&1 &
  pids+=($!)
  # It listens once it enters its event loop: Orca 43 logs "Startup complete"
  # just before, Orca 48 "Starting Atspi main event loop".
  wait_for 30 grep -qE "ORCA: (Startup complete|Starting Atspi main event loop)" "$QUILLFEN_ORCA_LOG" ||
    { echo "Orca did not start" >&2; cat "$XDG_RUNTIME_DIR/orca.log" >&2; exit 1; }
fi

status=0
"$@" || status=$?
# Orca waits forever for a speech server gone in the middle: say so, whatever
# the command made of it; and tell what the server did not know.
if ((with_orca)); then
  if ! kill -0 "$speech_server" 2>/dev/null; then
    wait "$speech_server" && speech_status=0 || speech_status=$?
    echo "the speech server ended during the run (status $speech_status)" >&2
    ((status != 0)) || status=1
  fi
  cat "$XDG_RUNTIME_DIR/speech-server.log" >&2
fi
exit "$status"
