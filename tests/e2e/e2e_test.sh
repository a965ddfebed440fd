#!/usr/bin/env bash
# Drives the real program in a real X window (Xvfb), from outside, as a user
# would: load a UTF-8 file on the left and a CP949 file on the right through
# the file chooser, click into the left pane, and check the daily log; click
# again; cancel a chooser and close the information box with Enter.
# Usage: e2e_test.sh PROGRAM ARTIFACT_DIR
set -euo pipefail

program=$(realpath "$1")
artifacts=$(realpath -m "$2")
mkdir -p "$artifacts"
rm -f "$artifacts"/*.png

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  shot failure || true
  exit 1
}

# Polls the command until it succeeds, for at most $1 seconds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

shot() { import -display "$DISPLAY" -window root "$artifacts/$1.png"; }

# The visible windows whose name is exactly $1, one id a line.
windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }

# A visible window named $1 other than the main window, printed when found.
other_window() { windows_named "$1" | grep -vx "$main_window" | head -n 1 | grep .; }
no_other_window() { ! other_window "$1" > /dev/null; }

# The chooser's title is Qt's word, in the language of the program's own:
# Korean here, where Qt's Korean is installed.
if [[ -r /usr/share/qt6/translations/qtbase_ko.qm ]]; then chooser_title=열기; else chooser_title=Open; fi

# Clicks at ($1, $2) inside the main window.
click_at() {
  xdotool mousemove --sync $((window_x + $1)) $((window_y + $2))
  sleep 0.3
  xdotool click 1
}

# Chooses $2 in the chooser that the button at ($1) opens.
choose_file() {
  click_at $1
  local chooser
  chooser=$(wait_for 10 other_window "$chooser_title") || fail "no file chooser after clicking $1"
  xdotool windowfocus --sync "$chooser"
  xdotool type --delay 25 "$2"
  sleep 0.5
  xdotool key Return
  # A completion list that was open takes the first Enter.
  if ! wait_for 3 no_other_window "$chooser_title"; then
    xdotool key Return
    wait_for 5 no_other_window "$chooser_title" || fail "the chooser did not take $2"
  fi
}

log_is() { [[ -f "$log" ]] && cmp -s "$log" "$1"; }

export TZ=KST-9
printf '  홍길동  \r\n김철수\r\n\r\nabc def\r\n이영희\t\r\n홍길동\r\n' > "$work/left.txt"
printf '\xB1\xE8\xC3\xB6\xBC\xF6\r\nabc def\r\n' > "$work/right-cp949.txt"
printf '홍길동\r\n이영희\r\n홍길동\r\n' > "$work/expected-once.txt"
cat "$work/expected-once.txt" "$work/expected-once.txt" > "$work/expected-twice.txt"
mkdir "$work/cwd"
log="$work/cwd/FILE/$(date +%Y%m%d).txt"

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

(cd "$work/cwd" && exec env -u QT_QPA_PLATFORM "$program") > "$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
first_window() { windows_named "$1" | head -n 1 | grep .; }
main_window=$(wait_for 15 first_window Quillfen) || fail "the window did not appear"
eval "$(xdotool getwindowgeometry --shell "$main_window")"
window_x=$X window_y=$Y
[[ "$WIDTH" == 380 && "$HEIGHT" == 475 ]] || fail "window is ${WIDTH}x$HEIGHT, not 380x475"
# Docks tie the window to its desktop entry by its class.
desktop_entry=$(dirname "$0")/../../app/share/org.quillfen.Quillfen.desktop
wm_class=$(xprop -id "$main_window" WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')
grep -qx "StartupWMClass=$wm_class" "$desktop_entry" ||
  fail "WM_CLASS class '$wm_class' is not the desktop entry's StartupWMClass"
sleep 0.5
shot 01-start

choose_file "45 19" "$work/left.txt"
choose_file "237 19" "$work/right-cp949.txt"
shot 02-loaded

click_at 88 250
wait_for 10 log_is "$work/expected-once.txt" || fail "the daily log after one click is not as expected"
sleep 0.3
shot 03-compared

click_at 90 260
wait_for 10 log_is "$work/expected-twice.txt" || fail "the second click did not log the lines again"

click_at 45 19
chooser=$(wait_for 10 other_window "$chooser_title") || fail "no file chooser to cancel"
xdotool windowfocus --sync "$chooser"
xdotool key Escape
box=$(wait_for 10 other_window Quillfen) || fail "no information box after cancelling"
sleep 0.3
shot 04-missing-file-box
xdotool windowfocus --sync "$box"
xdotool key Return
wait_for 10 no_other_window Quillfen || fail "Enter did not close the information box"

kill -0 "$program_pid" || fail "the program is gone"
shot 05-end
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true

# Started with two files, as a file manager starts it: left and right; a Qt
# option before them goes to Qt and leaves the files to us.
mkdir "$work/cwd2"
(cd "$work/cwd2" &&
  exec env -u QT_QPA_PLATFORM "$program" -style fusion "$work/left.txt" "$work/right-cp949.txt") \
  > "$work/program2.log" 2>&1 &
pids+=($!)
main_window=$(wait_for 15 first_window Quillfen) || fail "the window did not appear with two files"
eval "$(xdotool getwindowgeometry --shell "$main_window")"
window_x=$X window_y=$Y
sleep 1
shot 06-opened-with-two-files
log="$work/cwd2/FILE/$(date +%Y%m%d).txt"
click_at 88 250
wait_for 10 log_is "$work/expected-once.txt" || fail "the files given at start were not compared as loaded"
echo "e2e: 1 passed, 0 failed (screenshots in $artifacts)"
