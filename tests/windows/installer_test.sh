#!/usr/bin/env bash
# The installer under Wine, in a Wine prefix of its own: a silent install
# puts the files into Program Files, the Start-menu entry (starting in the
# user's Documents) and the uninstaller's entry among the installed programs;
# quillfen.exe runs from there; a silent uninstall leaves nothing behind.
# Usage: installer_test.sh WINE_SH SETUP_EXE
set -uo pipefail
wine_sh=$(realpath "$1")
setup=$(realpath "$2")
work=$(mktemp -d)
export QUILLFEN_WINEPREFIX=$work/prefix WINEPREFIX=$work/prefix QUILLFEN_WINE_BARE=1
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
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
folder="$WINEPREFIX/drive_c/Program Files/Quillfen"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillfen.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillfen'
# The .lnk keeps its working folder in UTF-16.
starts_in_documents() { strings -a -el "$shortcut" | grep -qxF '%USERPROFILE%\Documents'; }
listed() { "$wine_sh" reg query "$key" /v DisplayName | grep -q "Quillfen"; }
version_runs() {
  [[ $("$wine_sh" 'C:\Program Files\Quillfen\quillfen.exe' --version | head -n 1) == $'quillfen '*$'\r' ]]
}

"$wine_sh" "$setup" /S
wineserver --wait
# ICU's files by any version.
for file in quillfen.exe quillfen-window.exe uninstall.exe Qt6Core.dll Qt6Widgets.dll 'icuuc*.dll' \
  'icudt*.dll' libstdc++-6.dll qt.conf plugins/platforms/qwindows.dll translations/qtbase_ko.qm; do
  check "installed $file" compgen -G "$folder/$file"
done
check "a Start-menu entry" test -f "$shortcut"
check "the entry starts in the user's Documents" starts_in_documents
check "listed among the installed programs" listed
check "quillfen.exe --version from the install folder" version_runs

"$wine_sh" "$folder/uninstall.exe" /S
wineserver --wait
check "the install folder is gone" test ! -e "$folder"
check "the Start-menu entry is gone" test ! -e "$shortcut"
check "no longer listed" eval '! listed'
echo "installer: $passed passed, $failed failed"
((failed == 0))
