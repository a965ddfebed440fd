#!/usr/bin/env bash
# The Windows program's command line under Wine against the Linux program's:
# for each row, the same files and arguments, and quillfen.exe must write
# exactly the Linux program's --crlf output (every line ended by CR LF), exit
# with its status, and begin its first error line as it does, up to the
# system's reason. Wine runs as a Korean Windows, as the users' are (code page
# 949), and the words are Korean by its language alone; then a few as an
# English Windows, whose words are English. Then what a console shows, and
# --log from two programs at once.
# Usage: cli_compare.sh LINUX_QUILLFEN WINE_SH QUILLFEN_EXE
set -uo pipefail
linux=$(realpath "$1")
wine_sh=$(realpath "$2")
windows=$(realpath "$3")
source "$(dirname "$0")/windows_language.sh"
windows_language "$(dirname "$wine_sh")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export TZ=KST-9 LC_ALL=C.UTF-8
# Korean, the program's own words, as the Linux program says them here; the
# names that Wine turns into UTF-16 are UTF-8.
windows_environment=("${korean_windows[@]}")
linux_environment=(env)

printf '\xEF\xBB\xBF홍길동\r\nabc\r\n  김철수 \r\n\r\n홍길동\r\n' > left.txt
printf '\xB1\xE8\xC3\xB6\xBC\xF6\r\nabc\r\n' > right-cp949.txt
printf 'abc\n홍길동\n김철수\n' > all.txt
printf '\xFF\xFEa\0p\0p\0l\0e\0\n\0p\0e\0a\0r\0\n\0z' > flawed16.txt
printf '\xFE\xFF\xD5\x5C\0\n\0a\0b\0c\0\n' > utf16be.txt
printf '\xFF\xFE\x5C\xD5\r\0\n\0x\0\r\0\n\0' > utf16le.txt
printf '\xEF\xBB\xBFabc\r\n\xB1\xE8\xC3\xB6\xBC\xF6\r\n' > bom-cp949.txt
printf 'apple\n홍길동\xC2\xA0\nzzz\n' > near-left.txt
printf 'x\nApple\n홍길동\n' > near-right.txt
printf 'Straße\nΣΊΣΥΦΟΣ\n홍길동\nＡＢＣ\napple\nApple\n홍길동\n' > cased-left.txt
printf 'STRASSE\r\nσίσυφος\r\n홍길동\r\nabc\r\nAPPLE\r\n' > cased-right.txt
cp left.txt '왼쪽 목록.txt'
cp right-cp949.txt '오른쪽.txt'
seq 1 300000 > long.txt
seq 2 2 300000 > even.txt
mkdir folder

passed=0
failed=0
fail() {
  failed=$((failed + 1))
  echo "FAIL: $1"
  shift
  printf '  %s\n' "$@"
}

# The Linux program's bytes with every line ended by CR LF.
crlf() { perl -pe 's/(?<!\r)\n/\r\n/g'; }

# compare NAME STDIN ARGS... (STDIN a file name or "" for none)
compare() {
  local name=$1 input=${2:-/dev/null}
  shift 2
  "${linux_environment[@]}" "$linux" "$@" < "$input" > linux.out 2> linux.err
  local linux_status=$?
  # Bounded: a program that hangs is a failure, not a stuck test.
  timeout 120 "${windows_environment[@]}" "$wine_sh" "$windows" "$@" < "$input" \
    > windows.out 2> windows.err
  local windows_status=$?
  crlf < linux.out > want.out
  local problems=()
  cmp -s windows.out want.out ||
    problems+=("standard output is $(od -c windows.out | head -n 3 | tr -s ' '), not $(od -c want.out | head -n 3 | tr -s ' ')")
  [[ $windows_status == "$linux_status" ]] ||
    problems+=("exit status $windows_status, not $linux_status")
  local linux_error windows_error
  linux_error=$(head -n 1 linux.err | sed 's/ (.*//')
  windows_error=$(head -n 1 windows.err | tr -d '\r' | sed 's/ (.*//')
  [[ $windows_error == "$linux_error" ]] ||
    problems+=("standard error '$windows_error', not '$linux_error'")
  if [[ -s windows.err ]] && grep -q $'[^\r]$' windows.err; then
    problems+=("a line of standard error without CR LF")
  fi
  if ((${#problems[@]} == 0)); then
    passed=$((passed + 1))
  else
    fail "$name" "${problems[@]}"
  fi
}

compare "UTF-8 with a mark against CP949" "" --missing left.txt right-cp949.txt
compare "CR LF asked for as well" "" --missing --crlf left.txt right-cp949.txt
compare "nothing missing" "" -m right-cp949.txt all.txt
compare "count only" "" -m --count left.txt right-cp949.txt
compare "right from standard input" right-cp949.txt -m left.txt -
compare "left from standard input" left.txt -m - right-cp949.txt
compare "UTF-16 with a flaw" "" -m flawed16.txt near-right.txt
compare "UTF-16 big-endian against little-endian" "" -m utf16be.txt utf16le.txt
compare "UTF-16 little-endian against UTF-8" "" -m utf16le.txt all.txt
compare "a CP949 line after a UTF-8 mark" "" -m bom-cp949.txt all.txt
compare "Korean file names" "" -m '왼쪽 목록.txt' '오른쪽.txt'
compare "a missing Korean file name" "" -m '없는 파일.txt' all.txt
compare "a missing file" "" -m no-such.txt all.txt
compare "a folder" "" -m left.txt folder
compare "one file only" "" -m left.txt
compare "an unknown option" "" --frobnicate
compare "explain why a line looks present" "" -m --explain near-left.txt near-right.txt
compare "common lines, duplicates kept" "" --common cased-left.txt cased-right.txt
compare "common, counted" "" --common --count left.txt all.txt
compare "common, right from standard input" all.txt --common left.txt -
compare "missing, each once" "" -m -u left.txt right-cp949.txt
compare "common, each once" "" --common --unique left.txt all.txt
compare "missing, letter case ignored" "" -m -i cased-left.txt cased-right.txt
compare "common, letter case ignored" "" --common --ignore-case cased-left.txt cased-right.txt
compare "all together, counted" "" --common -u -i --count cased-left.txt cased-right.txt
compare "common needs two files" "" --common left.txt
compare "300,000 lines on every thread" "" -m long.txt even.txt
compare "300,000 lines in common" "" --common long.txt even.txt
compare "300,000 lines counted" "" -m --count long.txt even.txt

# The same program under an English Windows speaks English, as the Linux one
# does under an English desktop; Qt's own words too.
windows_environment=("${english_windows[@]}")
linux_environment=(env LC_ALL=en_US.UTF-8)
compare "English: a missing file" "" -m no-such.txt all.txt
compare "English: one file only" "" -m left.txt
compare "English: an unknown option" "" --frobnicate
timeout 120 "${english_windows[@]}" "$wine_sh" "$windows" --help > windows.out 2> /dev/null
if grep -q "^Compares two lists of lines." windows.out && grep -q -- "-h, --help *Displays help" windows.out; then
  passed=$((passed + 1))
else
  fail "English: help, Qt's words too" "$(head -n 2 windows.out | tr -d '\r')"
fi
windows_environment=("${korean_windows[@]}")
linux_environment=(env)
# --version names each system's licence file as installed: the Debian
# package's copyright file, and LICENSE.txt beside the Windows programs.
"$linux" --version | sed 's|(/usr/share/doc/quillfen/copyright)|(LICENSE.txt)|' | crlf > want.out
timeout 120 "${windows_environment[@]}" "$wine_sh" "$windows" --version > windows.out 2> /dev/null
if cmp -s windows.out want.out; then
  passed=$((passed + 1))
else
  fail "version" "standard output is $(tr -d '\r' < windows.out | tail -n 1)"
fi

# The help, in Korean with Qt's words in Korean too, names the daily log as
# Windows spells its name.
timeout 120 "${windows_environment[@]}" "$wine_sh" "$windows" --help > windows.out 2> /dev/null
if grep -q "^두 줄 목록을 비교합니다" windows.out && grep -q -- "-h, --help *명령행 옵션 도움말" windows.out
then
  passed=$((passed + 1))
else
  fail "Korean: help, Qt's words too" "$(head -n 2 windows.out | tr -d '\r')"
fi
if grep -qF 'FILE\YYYYMMDD.txt' windows.out && ! grep -qF 'FILE/' windows.out; then
  passed=$((passed + 1))
else
  fail "help names the log FILE\YYYYMMDD.txt" "$(grep -F FILE windows.out | tr -d '\r')"
fi

# In a console: Windows gives a console program the OEM code page, 949 on a
# Korean Windows, and Quillfen writes it UTF-16, so that the lines read right
# whatever the code page is. Wine's console is the terminal `script` gives it,
# which shows UTF-8.
on_console() {
  # The terminal's own line ends and Wine's cursor sequences taken out.
  timeout 120 script -qec "$(printf '%q ' "${korean_windows[@]}" "$wine_sh" "$@")" /dev/null |
    sed 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\x1b\][^\x07]*\x07//g' | tr -d '\r'
}
if [[ $(on_console cmd /c chcp) == *": 949" ]]; then
  passed=$((passed + 1))
else
  fail "a console of a Korean Windows has code page 949" "$(on_console cmd /c chcp)"
fi
"$linux" -m left.txt right-cp949.txt > want.out
on_console "$windows" -m left.txt right-cp949.txt > windows.out
if cmp -s windows.out want.out; then
  passed=$((passed + 1))
else
  fail "Korean lines on a console of code page 949" "$(od -c windows.out | head -n 3)"
fi

# Two programs appending to the daily log at once: whole CR LF lines, all
# of them, as the Linux program writes them.
mkdir linux-log windows-log
(cd linux-log && "$linux" -m --log ../long.txt ../even.txt > /dev/null)
(
  cd windows-log || exit
  for writer in 1 2; do
    timeout 120 "${windows_environment[@]}" "$wine_sh" "$windows" -m --log ../long.txt \
      ../even.txt > /dev/null &
  done
  wait
)
linux_log=$(ls linux-log/FILE/*.txt)
windows_log=windows-log/FILE/$(basename "$linux_log")
if [[ ! -f $windows_log ]]; then
  fail "--log from two programs at once" "no $windows_log"
elif ! cmp -s <(cat "$linux_log" "$linux_log" | sort) <(sort "$windows_log"); then
  fail "--log from two programs at once" "the log is not twice the Linux program's lines" \
    "$(wc -l < "$windows_log") lines, not $((2 * $(wc -l < "$linux_log")))"
else
  passed=$((passed + 1))
fi

echo "$passed passed, $failed failed"
((failed == 0))
