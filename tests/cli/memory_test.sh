#!/usr/bin/env bash
# `quillfen --missing` keeps no copy of its result: under an address-space
# limit of 1.3 times the two files, a left file that is one huge missing
# line, and one of many short missing lines, are written out, counted,
# logged and explained whole. A copy of the result (or a list of its lines,
# 16 bytes a line) would not fit. The program runs on one processor, so that
# the limit leaves the same room for threads' stacks on any machine; the
# sanitizers' reservations cannot run under such a limit, so this runs on
# the release program only.
# Usage: memory_test.sh PROGRAM
set -uo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export LC_ALL=C.UTF-8

# One line of 400 MB, and 40 million lines of nine bytes (the same 100,000
# lines over and over: a line that occurs twice is listed twice).
python3 -c 'import sys; sys.stdout.buffer.write(b"a" * 400_000_000 + b"\n")' > huge-line.txt
python3 -c 'import sys
block = "".join(f"{i:08d}\n" for i in range(100_000)).encode()
sys.stdout.buffer.write(block * 400)' > many-lines.txt
printf 'x\ny\n' > right.txt
# The first processor the process may run on.
processor=$(taskset -pc $$ | sed -e 's/.*: //' -e 's/[-,].*//')

passed=0
failed=0
# The size of the one daily log file, or 0 when there is none.
log_size() {
  local logs=(FILE/*)
  stat -c %s "${logs[0]}" 2> /dev/null || echo 0
}
# run NAME LEFT EXPECTED_OUTPUT_BYTES ARGS...: the run must exit 1, write as
# many bytes to standard output, and nothing on standard error (the right
# file holds no line in another form, so --explain has nothing to say).
run() {
  local name=$1 left=$2 expected_bytes=$3
  shift 3
  local files limit_kb status bytes
  files=$(($(stat -c %s "$left") + $(stat -c %s right.txt)))
  limit_kb=$((files * 13 / 10 / 1024))
  rm -rf FILE
  (ulimit -v "$limit_kb" && exec taskset -c "$processor" "$program" --missing "$@" "$left" right.txt) \
    2> err | wc -c > bytes
  status=${PIPESTATUS[0]}
  bytes=$(< bytes)
  if [[ $status == 1 && $bytes == "$expected_bytes" && ! -s err ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name under ulimit -v $limit_kb: exit $status, $bytes bytes out (want $expected_bytes)"
    head -c 300 err
  fi
}

run "a huge missing line" huge-line.txt 400000001
run "a huge missing line, CR LF" huge-line.txt 400000002 --crlf
run "a huge missing line, counted" huge-line.txt 2 --count
run "a huge missing line, logged" huge-line.txt 400000001 --log
[[ $(log_size) == 400000002 ]] || {
  failed=$((failed + 1))
  echo "FAIL: the huge line is not in the daily log whole"
}
run "a huge missing line, explained" huge-line.txt 400000001 --explain
run "many missing lines" many-lines.txt 360000000
run "many missing lines, counted" many-lines.txt 9 --count
run "many missing lines, logged" many-lines.txt 360000000 --log
[[ $(log_size) == 400000000 ]] || {
  failed=$((failed + 1))
  echo "FAIL: the many lines are not in the daily log whole"
}

echo "memory: $passed passed, $failed failed"
((failed == 0))
