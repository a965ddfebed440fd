#!/usr/bin/env bash
# The windowless command line, as scripts use it: a table of command lines
# with what each must give on standard output (byte for byte), its exit
# status and the start of the first line on standard error. No display.
# Usage: cli_test.sh PROGRAM
set -uo pipefail
program=$(realpath "$1")
completions=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../../app/share/completions")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export TZ=KST-9 LC_ALL=C.UTF-8

printf '\xEF\xBB\xBF홍길동\r\nabc\r\n  김철수 \r\n\r\n홍길동\r\n' > left.txt
printf '\xB1\xE8\xC3\xB6\xBC\xF6\r\nabc\r\n' > right-cp949.txt
printf 'abc\n홍길동\n김철수\n' > all.txt
seq 1 200000 > long.txt
printf 'apple\n홍길동\xC2\xA0\nzzz\n' > near-left.txt
printf 'x\nApple\n홍길동\n' > near-right.txt
mkdir folder
# UTF-16 with a byte-order mark and one stray byte at the end: still read.
printf '\xFF\xFEa\0p\0p\0l\0e\0\n\0p\0e\0a\0r\0\n\0z' > flawed16.txt
printf 'apple\n' > apple.txt
# A Hanja table as input methods keep it, and the same in UTF-16 without a
# byte-order mark, in both byte orders.
printf '가가:呵呵:\n가감:加減:\n가설:假說:\n가설연역법:假說演繹法:\n' > hanja.txt
iconv -f UTF-8 -t UTF-16LE hanja.txt > hanja-16le.txt
iconv -f UTF-8 -t UTF-16BE hanja.txt > hanja-16be.txt
# Bytes with a NUL in them: read as they are, and said.
printf 'abc\0def\nxyz\n' > nul.txt
# Lines of even length with a NUL before each line end: would be ideographs
# in UTF-16 big endian.
printf 'apple1\0\nbanana\0\ncherry\0\n' > nul-before-ends.txt
# A UTF-8 file with a mark and one line pasted in from CP949.
printf '\xEF\xBB\xBFabc\r\n\xB1\xE8\xC3\xB6\xBC\xF6\r\n' > bom-cp949.txt
# Case beyond ASCII: German sharp s, Greek final sigma, Hangul (which has no
# case) and full-width Latin, which folding keeps full-width.
printf 'Straße\nΣΊΣΥΦΟΣ\n홍길동\nＡＢＣ\napple\nApple\n홍길동\n' > cased-left.txt
printf 'STRASSE\r\nσίσυφος\r\n홍길동\r\nabc\r\nAPPLE\r\n' > cased-right.txt
printf 'ａｂｃ\n' > full-width-small.txt
printf 'APPLE\xC2\xA0\n' > near-cased.txt
printf '공백  둘\n' > near-spaced.txt
printf '공백 둘\n' > near-single.txt

passed=0
failed=0
# check NAME STDIN EXPECTED_STDOUT EXPECTED_STATUS STDERR_START ARGS...
# EXPECTED_STDOUT is a printf format; STDIN a file name or "" for none.
check() {
  local name=$1 input=$2 expected=$3 status=$4 error_start=$5
  shift 5
  local actual_status
  if [[ -n $input ]]; then
    "$program" "$@" < "$input" > out 2> err
  else
    "$program" "$@" < /dev/null > out 2> err
  fi
  actual_status=$?
  printf "$expected" > want
  local problems=()
  cmp -s out want || problems+=("standard output is $(od -c out | head -n 3 | tr -s ' ')")
  [[ $actual_status == "$status" ]] || problems+=("exit status $actual_status, not $status")
  local first_error
  first_error=$(head -n 1 err)
  if [[ -z $error_start ]]; then
    [[ -z $first_error ]] || problems+=("unexpected standard error: $first_error")
  elif [[ $first_error != "$error_start"* ]]; then
    problems+=("standard error '$first_error' does not start with '$error_start'")
  fi
  if ((${#problems[@]} == 0)); then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name"
    printf '  %s\n' "${problems[@]}"
  fi
}

# tally NAME COMMAND...: a pass when COMMAND succeeds, else a failure named NAME.
tally() {
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name"
  fi
}

# Whether the last run ended with $1 and its first error line starts with $2.
ended_with() { [[ $status == "$1" && $(head -n 1 err) == "$2"* ]]; }

check "missing lines in the left file's order" "" '홍길동\n홍길동\n' 1 "" --missing left.txt right-cp949.txt
check "short option" "" '홍길동\n홍길동\n' 1 "" -m left.txt right-cp949.txt
check "nothing missing" "" '' 0 "" --missing right-cp949.txt all.txt
check "CR LF on request" "" '홍길동\r\n홍길동\r\n' 1 "" --missing --crlf left.txt right-cp949.txt
check "count only" "" '2\n' 1 "" --missing --count left.txt right-cp949.txt
check "count of nothing" "" '0\n' 0 "" -m --count all.txt all.txt
check "right from standard input" right-cp949.txt '홍길동\n홍길동\n' 1 "" -m left.txt -
check "left from standard input" left.txt '홍길동\n홍길동\n' 1 "" -m - right-cp949.txt
check "a missing file" "" '' 2 "quillfen: 파일을 열 수 없습니다: no-such.txt" -m no-such.txt all.txt
check "a folder" "" '' 2 "quillfen: 파일을 열 수 없습니다: folder" -m left.txt folder
# What cat reads is read: a device, a FIFO, a process substitution.
check "an empty device on the right: every line missing" "" 'abc\n홍길동\n김철수\n' 1 "" -m all.txt /dev/null
check "an empty device on the left: nothing missing" "" '' 0 "" -m /dev/null all.txt
check "a process substitution on each side" "" '홍길동\n홍길동\n' 1 "" \
  -m <(cat left.txt) <(cat right-cp949.txt)
check "a process substitution beside a file" "" 'abc\n김철수\n' 0 "" --common <(sort all.txt) right-cp949.txt
mkfifo fifo
# `check` with a writer of left.txt on the FIFO; a writer that no reader
# took (where the pipe is refused) is let finish.
check_with_fifo_writer() {
  cat left.txt > fifo &
  local writer=$!
  check "$@"
  exec 3<> fifo
  exec 3<&-
  wait "$writer"
}
check_with_fifo_writer "a named pipe" "" '홍길동\n홍길동\n' 1 "" -m fifo right-cp949.txt
# One pipe on both sides would share its lines out between them: refused
# before it is read.
check_with_fifo_writer "one named pipe on both sides" "" '' 2 \
  "quillfen: fifo, fifo: 같은 파이프는 한쪽에만" -m fifo fifo
seq 1 20000 | "$program" -m - /dev/stdin > out 2> err
status=$?
tally "standard input on both sides, as - and /dev/stdin (status $status, error: $(head -n 1 err))" \
  ended_with 2 "quillfen: -, /dev/stdin: 같은 파이프는 한쪽에만"
check "one file only" "" '' 2 "quillfen: --missing에는 파일이 꼭 두 개" -m left.txt
check "standard input twice" "" '' 2 "quillfen: 표준 입력(-)은 한쪽에만" -m - -
check "an option without --missing" "" '' 2 "quillfen: --crlf, --log" --count left.txt
# Qt's words are in the language of ours: Korean here, where Qt's Korean is
# installed, so that one message or help never mixes two languages.
if [[ -r /usr/share/qt6/translations/qtbase_ko.qm ]]; then
  check "an unknown option, in Qt's Korean" "" '' 2 "quillfen: 알 수 없는 옵션" --frobnicate
  "$program" --help > out
  tally "help has Qt's words in Korean too" grep -q -- "-h, --help *명령행 옵션 도움말" out
else
  check "an unknown option" "" '' 2 "quillfen: Unknown option" --frobnicate
fi
check "UTF-16 with a flaw: read, and said" "" 'pear\nz\n' 1 \
  "quillfen: flawed16.txt: UTF-16 LE, 깨진 문자가 있는 줄 1줄" -m flawed16.txt apple.txt
check "a CP949 line after a UTF-8 mark" "" '' 0 "" -m bom-cp949.txt all.txt
check "UTF-16 LE without a mark" "" '' 0 "" -m hanja-16le.txt hanja.txt
check "UTF-16 BE without a mark" "" '' 0 "" -m hanja.txt hanja-16be.txt
check "NUL bytes in a text not known for UTF-16: read, and said" "" 'abc\0def\nxyz\n' 1 \
  "quillfen: nul.txt: UTF-8, NUL 바이트가 있는 줄 1줄 (UTF-16을" -m nul.txt apple.txt
check "NUL bytes before the line ends of ASCII: bytes, and said" "" 'apple1\nbanana\ncherry\n' 1 \
  "quillfen: nul-before-ends.txt: UTF-8, NUL 바이트가 있는 줄 3줄 (UTF-16을" -m nul-before-ends.txt apple.txt
check "version" "" 'quillfen 0.1.0\nCopyright (C) 2026 The Quillfen developers\n이용 허락: MIT 라이선스 (/usr/share/doc/quillfen/copyright)\n' 0 "" --version
check "a window without a display" "" '' 2 "quillfen: 화면이 없어 창을 열 수 없습니다" left.txt all.txt
check "an empty window without a display" "" '' 2 "quillfen: 화면이 없어 창을 열 수 없습니다"
check "Qt's options are Qt's, not unknown" "" '' 2 "quillfen: 화면이 없어 창을 열 수 없습니다" \
  -style fusion --platform=xcb -reverse left.txt all.txt
check "a Qt option beside --missing changes nothing" "" '2\n' 1 "" \
  -m -style fusion --count left.txt right-cp949.txt

# The other questions: the common lines, each line once, case left out.
check "common lines, duplicates kept" "" '홍길동\n홍길동\n' 0 "" --common cased-left.txt cased-right.txt
check "common is what missing leaves out" "" 'Straße\nΣΊΣΥΦΟΣ\nＡＢＣ\napple\nApple\n' 1 "" \
  -m cased-left.txt cased-right.txt
check "no common line" "" '' 1 "" --common all.txt apple.txt
check "common, counted" "" '4\n' 0 "" --common --count left.txt all.txt
check "no common line, counted" "" '0\n' 1 "" --common --count all.txt apple.txt
check "common in CR LF" "" '홍길동\r\nabc\r\n김철수\r\n홍길동\r\n' 0 "" --common --crlf left.txt all.txt
check "common, right from standard input" all.txt '홍길동\nabc\n김철수\n홍길동\n' 0 "" --common left.txt -
check "common, left from standard input" left.txt 'abc\n김철수\n' 0 "" --common - right-cp949.txt
check "common, each once" "" '홍길동\nabc\n김철수\n' 0 "" --common --unique left.txt all.txt
check "missing, each once" "" '홍길동\n' 1 "" -m -u left.txt right-cp949.txt
check "case ignored: ß, final sigma, Hangul; full width stays" "" \
  'Straße\nΣΊΣΥΦΟΣ\n홍길동\napple\nApple\n홍길동\n' 0 "" --common --ignore-case cased-left.txt cased-right.txt
check "case ignored, missing: only the full-width line" "" 'ＡＢＣ\n' 1 "" \
  -m -i cased-left.txt cased-right.txt
check "full width matches full width, case ignored" "" 'ＡＢＣ\n' 0 "" \
  --common -i cased-left.txt full-width-small.txt
check "case ignored, each once: the first form" "" 'Straße\nΣΊΣΥΦΟΣ\nＡＢＣ\napple\n' 1 "" \
  -m -i -u cased-left.txt all.txt
check "all together, counted" "" '4\n' 0 "" --common -u -i --count cased-left.txt cased-right.txt
check "case ignored, the other way: full width is no match for ASCII" "" 'abc\n' 1 "" \
  -m -i cased-right.txt cased-left.txt
check "common needs two files" "" '' 2 "quillfen: --common에는 파일이 꼭 두 개" --common left.txt
check "missing and common together" "" '' 2 "quillfen: --missing과 --common은 함께" \
  -m --common left.txt all.txt
check "explain goes with missing only" "" '' 2 "quillfen: --explain은 --missing과 함께만" \
  --common --explain left.txt all.txt
check "unique without a question" "" '' 2 "quillfen: --crlf, --log, --explain, --count, --unique" \
  --unique left.txt all.txt
check "ignore-case without a question" "" '' 2 "quillfen: --crlf, --log" -i left.txt all.txt
check "explain names case" "" 'APPLE\xC2\xA0\n' 1 $'1\t2\t대소문자; 끝에 U+00A0 NO-BREAK SPACE' \
  -m --explain near-cased.txt near-right.txt
check "explain with case ignored names it no more" "" 'APPLE\xC2\xA0\n' 1 $'1\t2\t끝에 U+00A0 NO-BREAK SPACE' \
  -m -i --explain near-cased.txt near-right.txt
check "explain counts the spaces of each side" "" '공백  둘\n' 1 $'1\t1\t공백 2칸 / 1칸' \
  -m --explain near-spaced.txt near-single.txt

"$program" --help-all > out 2> err
status=$?
tally "--help-all lists ours and Qt's options and opens no window" \
  eval '[[ $status == 0 && ! -s err ]] && grep -q -- "--missing" out && grep -q -- "-style" out'
# Help fits 80 terminal columns, a Hangul syllable taking two. Its usage line
# names the program as it was started, as GNU tools do: measured as started
# by its name, from a folder as deep as a packager's build may be.
deep=$work/$(printf 'deep%.0s' {1..30})/bin
mkdir -p "$deep" && cp "$program" "$deep/quillfen"
(exec -a quillfen "$deep/quillfen" --help-all) > out
widest=$(wc -L < out)
tally "help runs to $widest columns" test "$widest" -le 80
tally "help's usage line names the program as started" grep -q "^[^/]* quillfen \[" out
# Help, the version and the lines that cannot be written say so, in the
# same words.
for asked in --help --version "-m left.txt right-cp949.txt" "-m --count left.txt right-cp949.txt"; do
  "$program" $asked > /dev/full 2> err
  status=$?
  tally "$asked to a full disk (status $status, error: $(head -n 1 err))" \
    ended_with 2 "quillfen: 파일에 쓸 수 없습니다: 표준 출력 (No space left on device)"
done
check "standard input that cannot be read" folder '' 2 "quillfen: 파일을 읽을 수 없습니다: 표준 입력 (" \
  -m - all.txt
check "explain why a line looks present" "" 'apple\n홍길동\xC2\xA0\nzzz\n' 1 $'1\t2\t대소문자' \
  -m --explain near-left.txt near-right.txt
"$program" -m --explain near-left.txt near-right.txt 2> err > /dev/null
if [[ $(sed -n 2p err) == $'2\t3\t끝에 U+00A0 NO-BREAK SPACE' && $(wc -l < err) == 2 ]]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAIL: --explain's second line: $(sed -n 2p err)"
fi

# File names that are not UTF-8 (CP949 from a Windows archive, Latin-1) are
# opened by the bytes given, and shown escaped when they cannot be opened.
cp all.txt $'\xC8\xAB\xB1\xE6\xB5\xBF.txt'
cp left.txt $'caf\xE9.txt'
check "a CP949 file name" "" '' 0 "" -m $'\xC8\xAB\xB1\xE6\xB5\xBF.txt' all.txt
check "a Latin-1 file name" "" '홍길동\n홍길동\n' 1 "" -m $'caf\xE9.txt' right-cp949.txt
# Of 홍길동's bytes, C8 AB and E6 B5 BF happen to be UTF-8 too.
check "a missing CP949 file name" "" '' 2 'quillfen: 파일을 열 수 없습니다: no-ȫ\xB1浿.txt (' \
  -m $'no-\xC8\xAB\xB1\xE6\xB5\xBF.txt' all.txt

# Closed standard descriptors are never taken by files the program opens: a
# closed standard output fails the write, and says so. Eight bytes of result
# once went into Qt's event descriptor as if written.
printf 'abcdefg\n' > eight.txt
for closed in '>&-' '<&- >&-'; do
  eval "\"\$program\" -m eight.txt all.txt $closed 2> err"
  status=$?
  tally "with $closed (status $status, error: $(head -n 1 err))" \
    ended_with 2 "quillfen: 파일에 쓸 수 없습니다: 표준 출력"
done

# A reader that stops early: no error text, and the status of the lines.
"$program" -m long.txt all.txt 2> err | head -n 2 > out
status=${PIPESTATUS[0]}
if [[ $(cat out) == $'1\n2' && $status == 1 && ! -s err ]]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAIL: a closed pipe (status $status, error: $(head -n 1 err))"
fi

# --log appends to the daily log exactly as the window's comparison does.
"$program" -m --log left.txt right-cp949.txt > /dev/null
"$program" -m --log left.txt right-cp949.txt > /dev/null
printf '홍길동\r\n홍길동\r\n홍길동\r\n홍길동\r\n' > want-log
if cmp -s "FILE/$(date +%Y%m%d).txt" want-log; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAIL: --log did not append the lines to the daily log"
fi
# And with --common, the common lines.
"$program" --common -i --log cased-left.txt cased-right.txt > /dev/null
printf 'Straße\r\nΣΊΣΥΦΟΣ\r\n홍길동\r\napple\r\nApple\r\n홍길동\r\n' >> want-log
tally "--common --log appends the common lines" cmp -s "FILE/$(date +%Y%m%d).txt" want-log
# Standard output that fails (a full disk) or whose reader leaves early:
# the daily log still gets every line, and the failure is still told.
seq 1 200000 | sed 's/$/\r/' > want-long-log
mkdir full-disk early-reader
for asked in --log "--log --count"; do
  (cd full-disk && rm -rf FILE && "$program" -m $asked ../long.txt ../all.txt > /dev/full 2> ../err)
  status=$?
  tally "$asked to a full disk: status 2, and said (status $status, error: $(head -n 1 err))" \
    ended_with 2 "quillfen: 파일에 쓸 수 없습니다: 표준 출력 (No space left on device)"
  tally "$asked to a full disk: the log has every line" \
    cmp -s "full-disk/FILE/$(date +%Y%m%d).txt" want-long-log
done
(cd early-reader && "$program" -m --log ../long.txt ../all.txt 2> ../err | head -n 1 > /dev/null)
tally "--log to a reader that leaves early: the log has every line, nothing said" \
  eval '[[ ! -s err ]] && cmp -s "early-reader/FILE/$(date +%Y%m%d).txt" want-long-log'
# Both failing: both said, standard output first.
(cd full-disk && rm -rf FILE && printf 'in the way' > FILE &&
  "$program" -m --log ../long.txt ../all.txt > /dev/full 2> ../err)
status=$?
tally "a full disk and a log that cannot be written: both said (status $status, errors: $(head -n 2 err | tr '\n' '|'))" \
  eval '[[ $status == 2 && $(sed -n 1p err) == "quillfen: 파일에 쓸 수 없습니다: 표준 출력 (No space left on device)" &&
          $(sed -n 2p err) == "quillfen: 일일 기록에 쓰지 못했습니다."* ]]'

# A log that cannot be written: status 2, the reason, and the output kept.
rm -rf FILE && printf 'in the way' > FILE
check "a daily log that cannot be written" "" '홍길동\n홍길동\n' 2 "quillfen: 일일 기록에 쓰지 못했습니다." -m --log left.txt right-cp949.txt
rm -f FILE

# Copied away from its window program, the window cannot open: it says where
# it looked, and why.
mkdir alone && cp "$program" alone/quillfen
QT_QPA_PLATFORM=offscreen alone/quillfen left.txt all.txt > out 2> err
status=$?
if [[ $status == 2 && $(head -n 1 err) == "quillfen: 파일을 열 수 없습니다: "*quillfen-window* && ! -s out ]]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAIL: without its window program (status $status, error: $(head -n 1 err))"
fi

# The words follow the desktop's first language: ours in English under an
# English one, Korean (the source words) under Korean, Qt's own in Korean
# where Qt's translations are installed.
in_language() {
  local language=$1
  shift
  env LC_ALL= LC_MESSAGES= LANGUAGE= LANG="$language" "$program" "$@" > out 2> err
  status=$?
}
in_language en_US.UTF-8 -m left.txt
tally "an English error" ended_with 2 "quillfen: --missing needs exactly two files"
in_language en_US.UTF-8 --help
tally "English help" grep -q "^Compares two lists of lines." out
env LC_ALL= LANG=en_US.UTF-8 "$program" -m left.txt right-cp949.txt > /dev/full 2> err
status=$?
tally "an English write error" ended_with 2 "quillfen: Cannot write to the file: standard output ("
in_language ko_KR.UTF-8 -m left.txt
tally "a Korean error" ended_with 2 "quillfen: --missing에는 파일이 꼭 두 개"
in_language ko_KR.UTF-8 --help
tally "Korean help" grep -q "^두 줄 목록을 비교합니다." out
if [[ -r /usr/share/qt6/translations/qtbase_ko.qm ]]; then
  in_language ko_KR.UTF-8 --frobnicate
  tally "Qt's parser in Korean" ended_with 2 "quillfen: 알 수 없는 옵션"
  # Under POSIX ours stay the Korean source words, and Qt's follow them.
  in_language POSIX --frobnicate
  tally "Qt's parser in Korean under POSIX" ended_with 2 "quillfen: 알 수 없는 옵션"
  in_language en_US.UTF-8 --frobnicate
  tally "Qt's parser in English" ended_with 2 "quillfen: Unknown option"
fi

# Under any locale, installed or not, of UTF-8 or of another character set,
# standard error holds only what the program means to say: nothing after a
# good run, its one message (and the hint of the help) after a bad one.
only_its_own_words() {
  [[ $status == "$1" ]] && if [[ -z $2 ]]; then [[ ! -s err ]]; else
    [[ $(head -n 1 err) == "quillfen: "* && $(wc -l < err) -le $2 ]]
  fi
}
for locale in C POSIX C.UTF-8 ko_KR.UTF-8 ko_KR.EUC-KR no_SUCH.UTF-8; do
  env LC_ALL=$locale "$program" -m left.txt right-cp949.txt > out 2> err
  status=$?
  tally "nothing on standard error under $locale" only_its_own_words 1 ""
  env LC_ALL=$locale "$program" -m no-such.txt all.txt > out 2> err
  status=$?
  tally "only the error on standard error under $locale" only_its_own_words 2 1
  env LC_ALL=$locale "$program" -m left.txt > out 2> err
  status=$?
  tally "only the usage error on standard error under $locale" only_its_own_words 2 2
  # And what Qt has to say of a real fault still shows.
  # (Qt ends the program then, which the shell would report.)
  { env LC_ALL=$locale QT_QPA_PLATFORM=nonesuch "$program" > out 2> err; } 2> /dev/null
  tally "Qt's error of a missing platform shows under $locale" \
    grep -q 'Could not find the Qt platform plugin "nonesuch"' err
done

# The shell completions: bash's offers the options and then files; zsh's
# at least reads. Skipped where the shells' completion systems are missing.
if [[ -r /usr/share/bash-completion/bash_completion ]]; then
  complete_line() {
    bash -c 'source /usr/share/bash-completion/bash_completion
      source "$1"
      shift
      COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMP_LINE="$*" COMP_POINT=${#COMP_LINE}
      _quillfen
      printf "%s\n" "${COMPREPLY[@]}"' completion "$completions/quillfen" "$@" | sort | tr '\n' ' '
  }
  tally "bash completes --mi to --missing" [ "$(complete_line quillfen --mi)" == "--missing " ]
  tally "bash completes --co to --common and --count" \
    [ "$(complete_line quillfen --co)" == "--common --count " ]
  tally "bash completes --ig to --ignore-case" \
    [ "$(complete_line quillfen --ig)" == "--ignore-case " ]
  tally "bash completes --help to both helps" \
    [ "$(complete_line quillfen --help)" == "--help --help-all " ]
  tally "bash completes a file after the options" \
    [ "$(complete_line quillfen -m near-l)" == "near-left.txt " ]
fi
if command -v zsh > /dev/null; then
  tally "zsh reads its completion" zsh -n "$completions/_quillfen"
fi

echo "cli: $passed passed, $failed failed"
((failed == 0))
