#!/usr/bin/env bash
# The Windows window program from the folder users get, under Wine on Xvfb:
# started with two files, clicked in the left pane, it must log the lines of
# the left file that the right one lacks, as CR LF lines of UTF-8 in
# FILE\YYYYMMDD.txt of its current folder. Started both ways users start it:
# quillfen-window.exe itself, and quillfen.exe A B (a shell's habit, or files
# dropped on it in Explorer), which hands the files on to the window.
# Screenshots go to ARTIFACTS.
# Usage: window_test.sh WINE_SH FOLDER ARTIFACTS
set -euo pipefail
wine_sh=$(realpath "$1")
folder=$(realpath "$2")
artifacts=$3
mkdir -p "$artifacts"
artifacts=$(realpath "$artifacts")
source "$(dirname "$0")/../support/wait_for.sh"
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

printf '\xEF\xBB\xBF홍길동\r\nabc\r\n  김철수 \r\n\r\n홍길동\r\n' > "$work/left.txt"
printf '\xB1\xE8\xC3\xB6\xBC\xF6\r\nabc\r\n' > "$work/right-cp949.txt"
printf '홍길동\r\n홍길동\r\n' > "$work/expected.txt"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# compare_in_window PROGRAM: started from its own folder with the two files,
# the window appears and a click in the left pane logs what is missing.
compare_in_window() {
  local program=$1
  local cwd=$work/cwd-${program%.exe}
  mkdir "$cwd"
  (cd "$cwd" && exec env -u LC_ALL LANG=ko_KR.UTF-8 LC_CTYPE=C.UTF-8 QUILLFEN_WINE_BARE=1 \
    "$wine_sh" "$folder/$program" 'Z:'"${work//\//\\}"'\left.txt' \
    "$work/right-cp949.txt") > "$work/program.log" 2>&1 &
  pids+=($!)
  local main_window
  main_window=$(wait_for 90 first_window && first_window) ||
    fail "$program did not open the window: $(tr -d '\r' < "$work/program.log" | head -n 3)"
  eval "$(xdotool getwindowgeometry --shell "$main_window")"
  log="$cwd/FILE/$(TZ=${TZ:-} date +%Y%m%d).txt"
  sleep 2
  shot "${program%.exe}-01-opened-with-two-files"
  xdotool mousemove --sync $((X + 88)) $((Y + 250)) click 1
  wait_for 20 log_is || fail "the click did not log the missing lines: $(od -c "$log" 2>&1 | head -3)"
  sleep 1
  shot "${program%.exe}-02-compared"
  # The next start finds no window left from this one.
  wineserver -k 2>/dev/null || true
  wineserver --wait 2>/dev/null || true
  passed=$((passed + 1))
}
first_window() { xdotool search --onlyvisible --name "^Quillfen\$" | head -n 1 | grep .; }
log_is() { cmp -s "$log" "$work/expected.txt"; }

passed=0
compare_in_window quillfen-window.exe
compare_in_window quillfen.exe
echo "window: $passed passed, 0 failed (screenshots in $artifacts)"
