#!/usr/bin/env bash
# The installer under Wine, in a Wine prefix of its own: a silent install
# puts the files into Program Files, the Start-menu entry (starting in the
# user's Documents) and the uninstaller's entry among the installed programs;
# quillfen.exe runs from there. While the window runs from there, a silent
# install and a silent uninstall change nothing, and the install ends with a
# non-zero exit code; run by hand, the installer and the uninstaller ask for
# Quillfen to be closed and wait, and go through once it is (screenshots in
# build/windows/installer-artifacts). A silent uninstall
# leaves nothing behind, also of the folders that an install with /D= made.
# Wine runs as a Korean Windows, whose installer speaks Korean; then an
# install and uninstall as an English Windows, in English.
# Usage: installer_test.sh WINE_SH SETUP_EXE
set -uo pipefail
wine_sh=$(realpath "$1")
setup=$(realpath "$2")
source "$(dirname "$0")/../support/wait_for.sh"
source "$(dirname "$0")/windows_language.sh"
windows_language "$(dirname "$wine_sh")"
language=("${korean_windows[@]}")
windows() { "${language[@]}" "$wine_sh" "$@"; }
work=$(mktemp -d)
artifacts=$(dirname "$wine_sh")/installer-artifacts
mkdir -p "$artifacts"
export QUILLFEN_WINEPREFIX=$work/prefix WINEPREFIX=$work/prefix QUILLFEN_WINE_BARE=1
xvfb=
trap 'wineserver -k 2>/dev/null; [[ -n $xvfb ]] && kill "$xvfb"; rm -rf "$work"' EXIT
passed=0
failed=0
check() {
  local name=$1
  shift
  if "$@" > /dev/null 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name"
  fi
}
drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/Quillfen"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillfen.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillfen'
# The .lnk keeps its working folder in UTF-16.
starts_in_documents() { strings -a -el "$shortcut" | grep -qxF '%USERPROFILE%\Documents'; }
described_as() {
  python3 -c 'import sys; sys.exit(sys.argv[2].encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
    "$shortcut" "$1"
}
listed() { windows reg query "$key" /v DisplayName | grep -q "Quillfen"; }
listed_version() { windows reg query "$key" /v DisplayVersion | grep -q "REG_SZ *$1"; }
version_runs() {
  [[ $(windows 'C:\Program Files\Quillfen\quillfen.exe' --version | head -n 1) == $'quillfen '*$'\r' ]]
}
# ICU's files by any version.
installed_files=(quillfen.exe quillfen-window.exe uninstall.exe Qt6Core.dll Qt6Widgets.dll
  'icuuc*.dll' 'icudt*.dll' libstdc++-6.dll qt.conf plugins/platforms/qwindows.dll
  translations/qtbase_ko.qm LICENSE.txt README.txt)
installed() { compgen -G "$folder/$1"; }
all_installed() {
  local file
  for file in "${installed_files[@]}"; do
    installed "$file" || return 1
  done
}
# The uninstaller as users start it copies itself into a folder of the
# temporary files, starts the copy and ends at once, with exit code 0; the
# copy, a program of this prefix, does the work.
uninstaller_running() {
  local pid
  for pid in $(pgrep -f '~nsu'); do
    if tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      return 0
    fi
  done
  return 1
}
# With no other program running, the Wine server ends with the copy.
uninstall_and_wait() {
  windows "$1" /S
  wineserver --wait
}

# A display of its own from the start: a Wine server started without one
# would show no window later.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" > /dev/null 2>&1 &
xvfb=$!
wait_for 10 test -s "$work/display"
export DISPLAY=:$(cat "$work/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

windows "$setup" /S
wineserver --wait
for file in "${installed_files[@]}"; do
  check "installed $file" installed "$file"
done
check "a Start-menu entry" test -f "$shortcut"
check "the entry starts in the user's Documents" starts_in_documents
check "the entry is described in Korean" described_as "한 파일에는 있고 다른 파일에는 없는 줄 찾기"
check "listed among the installed programs" listed
check "quillfen.exe --version from the install folder" version_runs

# The window running from Program Files. The marks tell files and entries
# that an install or uninstall changed.
windows 'C:\Program Files\Quillfen\quillfen-window.exe' > /dev/null 2>&1 &
window_is_up() { xdotool search --onlyvisible --name '^Quillfen$'; }
check "the window runs from Program Files" wait_for 90 window_is_up
mark() {
  echo marker > "$folder/README.txt"
  windows reg add "$key" /v DisplayVersion /d marker /f > /dev/null 2>&1
}
mark
unchanged() { all_installed && grep -qx marker "$folder/README.txt" && listed_version marker; }
windows "$setup" /S
status=$?
check "a silent install while Quillfen runs fails" test "$status" -ne 0
check "... and changes nothing" unchanged
windows "$folder/uninstall.exe" /S
wait_for 10 uninstaller_running
wait_for 60 eval '! uninstaller_running'
check "a silent uninstall while Quillfen runs changes nothing" unchanged

# Interactively, the installer asks for Quillfen to be closed and waits;
# once it is, a retry installs. Return takes each page (welcome, licence,
# folder), then Retry, then Finish.
windows "$setup" > /dev/null 2>&1 &
interactive=$!
# The page is one window of the installer's (or uninstaller's) name, a box
# over it a second.
installer_windows() {
  (($(xdotool search --onlyvisible --name '^Quillfen .*(설치|제거|Setup|Uninstall)' | wc -l) >= $1))
}
for page in welcome licence folder; do
  wait_for 30 installer_windows 1
  sleep 2
  xdotool key Return
done
check "an install while Quillfen runs asks for it to be closed" wait_for 30 installer_windows 2
sleep 2
import -display "$DISPLAY" -window root "$artifacts/asks-to-close-quillfen.png"
check "... and waits, changing nothing" unchanged
window_program_running() {
  local pid
  for pid in $(pgrep -f 'quillfen-window\.exe'); do
    if tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
    fi
  done
}
kill $(window_program_running)
wait_for 30 test -z "$(window_program_running)"
xdotool key Return
check "once Quillfen is closed, a retry installs" wait_for 60 eval '! grep -q marker "$folder/README.txt"'
wait_for 30 installer_windows 1
sleep 2
import -display "$DISPLAY" -window root "$artifacts/installed-after-retry.png"
xdotool key Return
wait "$interactive"
status=$?
check "... and ends with exit code 0" test "$status" -eq 0

# So does the uninstaller by hand; once Quillfen is closed, a retry removes
# it. Return takes its confirmation, then Retry, then Close.
windows 'C:\Program Files\Quillfen\quillfen-window.exe' > /dev/null 2>&1 &
wait_for 90 window_is_up
windows "$folder/uninstall.exe" > /dev/null 2>&1
wait_for 30 installer_windows 1
sleep 2
xdotool key Return
check "an uninstall while Quillfen runs asks for it to be closed" wait_for 30 installer_windows 2
sleep 2
import -display "$DISPLAY" -window root "$artifacts/uninstaller-asks-to-close-quillfen.png"
check "... and waits, removing nothing" all_installed
kill $(window_program_running)
wait_for 30 test -z "$(window_program_running)"
xdotool key Return
check "once Quillfen is closed, a retry removes it" wait_for 60 test ! -e "$folder/quillfen.exe"
wait_for 30 installer_windows 1
sleep 2
xdotool key Return
wait_for 30 eval '! uninstaller_running'
windows "$setup" /S
wineserver --wait

mark
wineserver --wait
windows "$setup" /S
status=$?
wineserver --wait
check "once Quillfen is closed, a silent install succeeds" test "$status" -eq 0
check "... and replaces the files" eval '! grep -q marker "$folder/README.txt"'
check "... and the entry" eval '! listed_version marker'

uninstall_and_wait "$folder/uninstall.exe"
wineserver --wait
check "the install folder is gone" test ! -e "$folder"
check "the Start-menu entry is gone" test ! -e "$shortcut"
check "no longer listed" eval '! listed'

# /D= names a folder whose parents may not exist yet: the uninstaller removes
# those that the install made, when they are empty, and no folder that was
# there before.
windows "$setup" /S '/D=C:\users\Public\Tools\Quillfen'
wineserver --wait
check "installed into a new folder of an existing one" test -f "$drive_c/users/Public/Tools/Quillfen/quillfen.exe"
uninstall_and_wait 'C:\users\Public\Tools\Quillfen\uninstall.exe'
wineserver --wait
check "the folders the install made are gone" test ! -e "$drive_c/users/Public/Tools"
check "the folder that was there stays" test -d "$drive_c/users/Public"
# (Wine quotes an argument with a space, and /D= takes none.)
windows "$setup" /S '/D=C:\Tools\Lists\Quillfen'
wineserver --wait
echo "my notes" > "$drive_c/Tools/notes.txt"
uninstall_and_wait 'C:\Tools\Lists\Quillfen\uninstall.exe'
wineserver --wait
check "an emptied folder the install made is gone" test ! -e "$drive_c/Tools/Lists"
check "one holding the user's files stays, with them" test -f "$drive_c/Tools/notes.txt"

language=("${english_windows[@]}")
windows "$setup" /S
wineserver --wait
check "an English Windows gets an English installer" \
  described_as "List the lines of one text file that another lacks"
uninstall_and_wait "$folder/uninstall.exe"
wineserver --wait
check "... which uninstalls too" test ! -e "$folder"
echo "installer: $passed passed, $failed failed"
((failed == 0))
