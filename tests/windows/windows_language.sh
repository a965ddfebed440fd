# Sourced by the Windows tests: windows_language FOLDER makes the arrays
# korean_windows and english_windows, `env` commands that run what follows
# them under Wine as a Korean or an English Windows.
# Wine takes Windows' language (the user's locale, the ANSI and OEM code
# pages, the language of the interface) from the C library's locale, and a
# machine may have no Korean one: the tests make ko_KR.UTF-8 with localedef in
# FOLDER/locale, a folder of their own (LOCPATH), and leave the system's
# locales as they are. LANG stays unset, since Qt on Windows would take the
# language from it: the words must come from Windows' own language.
windows_language() {
  local locales=$1/locale
  if [[ ! -d $locales/ko_KR.UTF-8 ]]; then
    mkdir -p "$locales"
    local made
    made=$(mktemp -d "$locales/making.XXXXXX")
    localedef -i ko_KR -f UTF-8 "$made/ko_KR.UTF-8"
    mv -T "$made/ko_KR.UTF-8" "$locales/ko_KR.UTF-8" 2>/dev/null || true
    rm -rf "$made"
  fi
  korean_windows=(env -u LANG -u LANGUAGE -u LC_CTYPE "LOCPATH=$locales" LC_ALL=ko_KR.UTF-8)
  english_windows=(env -u LANG -u LANGUAGE -u LC_CTYPE -u LOCPATH LC_ALL=C.UTF-8)
}
