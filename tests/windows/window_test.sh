#!/usr/bin/env bash
# The Windows window program from the folder users get, under Wine on Xvfb:
# started with two files, clicked in the left pane, it must log the lines of
# the left file that the right one lacks, as CR LF lines of UTF-8 in
# FILE\YYYYMMDD.txt of its current folder. Started both ways users start it:
# quillfen-window.exe itself, and quillfen.exe A B (a shell's habit, or files
# dropped on it in Explorer), which hands the files on to the window. Then,
# with the day's log held open by another program that shares no writing (as
# a spreadsheet showing it does), a click waits five seconds for it and then
# says so in its box, the result kept; once it has let go, a click logs it.
# Wine runs as a Korean Windows. Screenshots go to ARTIFACTS.
# Usage: window_test.sh WINE_SH FOLDER ARTIFACTS [HOLD_FILE_OPEN_EXE]
set -euo pipefail
wine_sh=$(realpath "$1")
folder=$(realpath "$2")
artifacts=$3
holder=$(realpath "${4:-$(dirname "$wine_sh")/tests/hold_file_open.exe}")
mkdir -p "$artifacts"
artifacts=$(realpath "$artifacts")
source "$(dirname "$0")/../support/wait_for.sh"
source "$(dirname "$0")/windows_language.sh"
windows_language "$(dirname "$wine_sh")"
work=$(mktemp -d)
# A Wine prefix of its own: a Wine server that other tests left running
# without a display could not show the window.
export QUILLFEN_WINEPREFIX=$work/prefix WINEPREFIX=$work/prefix
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $1"
  shot failure || true
  cp "$work/program.log" "$artifacts/program.log" 2>/dev/null || true
  echo "window: ${passed:-0} passed, 1 failed (screenshots in $artifacts)"
  exit 1
}
shot() { import -display "$DISPLAY" -window root "$artifacts/$1.png"; }
windows_name() { printf 'Z:%s' "${1//\//\\}"; }

printf '\xEF\xBB\xBF홍길동\r\nabc\r\n  김철수 \r\n\r\n홍길동\r\n' > "$work/left.txt"
printf '\xB1\xE8\xC3\xB6\xBC\xF6\r\nabc\r\n' > "$work/right-cp949.txt"
printf '홍길동\r\n홍길동\r\n' > "$work/expected.txt"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# open_window PROGRAM CWD: started from the folder CWD with the two files,
# the window appears; sets X and Y to its place and log to its daily log.
open_window() {
  local program=$1 cwd=$2
  mkdir -p "$cwd"
  (cd "$cwd" && exec "${korean_windows[@]}" QUILLFEN_WINE_BARE=1 "$wine_sh" "$folder/$program" \
    "$(windows_name "$work/left.txt")" "$work/right-cp949.txt") > "$work/program.log" 2>&1 &
  pids+=($!)
  # Ended by close_wine, not waited for.
  disown
  local main_window
  main_window=$(wait_for 90 first_window && first_window) ||
    fail "$program did not open the window: $(tr -d '\r' < "$work/program.log" | head -n 3)"
  eval "$(xdotool getwindowgeometry --shell "$main_window")"
  log="$cwd/FILE/$(TZ=${TZ:-} date +%Y%m%d).txt"
  sleep 2
}
click_left_pane() { xdotool mousemove --sync $((X + 88)) $((Y + 250)) click 1; }
# The next start finds no window left from the last one.
close_wine() {
  wineserver -k 2>/dev/null || true
  wineserver --wait 2>/dev/null || true
}
first_window() { xdotool search --onlyvisible --name "^Quillfen\$" | head -n 1 | grep .; }
# The box is a second window of the same name.
box_shown() { (($(xdotool search --onlyvisible --name "^Quillfen\$" | wc -l) >= 2)); }
log_is() { cmp -s "$log" "$1"; }

# compare_in_window PROGRAM: a click in the left pane logs what is missing.
compare_in_window() {
  local program=$1
  open_window "$program" "$work/cwd-${program%.exe}"
  shot "${program%.exe}-01-opened-with-two-files"
  click_left_pane
  wait_for 20 log_is "$work/expected.txt" ||
    fail "the click did not log the missing lines: $(od -c "$log" 2>&1 | head -3)"
  sleep 1
  shot "${program%.exe}-02-compared"
  close_wine
  passed=$((passed + 1))
}

held_log() {
  open_window quillfen-window.exe "$work/cwd-held"
  mkdir -p "$(dirname "$log")"
  "${korean_windows[@]}" "$wine_sh" "$holder" "$(windows_name "$log")" 12 > "$work/holder.out" 2>&1 &
  local holding=$!
  pids+=($holding)
  wait_for 60 grep -q held "$work/holder.out" || fail "the log is not held: $(cat "$work/holder.out")"
  local asked=$SECONDS
  click_left_pane
  wait_for 30 box_shown || fail "no box while another program held the log"
  ((SECONDS - asked >= 4)) || fail "the box came after $((SECONDS - asked)) s, not the lock's five"
  sleep 1
  shot held-log-01-box
  [[ ! -s $log ]] || fail "lines reached a log that another program held"
  wait "$holding" || fail "the holder failed: $(cat "$work/holder.out")"
  xdotool key Return
  wait_for 10 eval '! box_shown' || fail "the box did not close"
  # The result stayed in its pane: a click logs it now.
  click_left_pane
  wait_for 20 log_is "$work/expected.txt" ||
    fail "the click after the holder let go did not log: $(od -c "$log" 2>&1 | head -3)"
  shot held-log-02-logged-after
  close_wine
  passed=$((passed + 1))
}

passed=0
compare_in_window quillfen-window.exe
compare_in_window quillfen.exe
held_log
echo "window: $passed passed, 0 failed (screenshots in $artifacts)"
