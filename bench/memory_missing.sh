#!/usr/bin/env bash
# The peak memory of `quillfen --missing` in each of its modes, against the
# size of the two files: plain, --crlf, --count, --log (into a scratch
# directory), --explain, and the left file from a pipe (`-`). Prints, for
# each mode, the peak resident size that /usr/bin/time -v reports, and that
# peak divided by the two files' size.
# Usage: [QUILLFEN=PROGRAM] bench/memory_missing.sh LEFT RIGHT [MODE...]
#   (modes: plain crlf count log explain stdin; all by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
driver=${QUILLFEN:-"$root/build/release/quillfen"}
[[ -x "$driver" ]] || { echo "build the release preset first: $driver is missing" >&2; exit 1; }
[[ $# -ge 2 ]] || { echo "usage: $0 LEFT RIGHT [MODE...]" >&2; exit 2; }
left=$(realpath "$1")
right=$(realpath "$2")
shift 2
modes=("$@")
[[ ${#modes[@]} -gt 0 ]] || modes=(plain crlf count log explain stdin)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
files=$(($(stat -c %s "$left") + $(stat -c %s "$right")))

printf '%-8s %10s %8s %8s\n' mode 'peak MB' 'x files' seconds
for mode in "${modes[@]}"; do
  case $mode in
    plain) command=("$driver" --missing "$left" "$right") ;;
    crlf) command=("$driver" --missing --crlf "$left" "$right") ;;
    count) command=("$driver" --missing --count "$left" "$right") ;;
    log) command=("$driver" --missing --log "$left" "$right") ;;
    explain) command=("$driver" --missing --explain "$left" "$right") ;;
    stdin) command=("$driver" --missing - "$right") ;;
    *) echo "no such mode: $mode" >&2; exit 2 ;;
  esac
  rm -rf "$scratch/FILE"
  status=0
  if [[ $mode == stdin ]]; then
    (cd "$scratch" && cat "$left" | /usr/bin/time -v -o "$scratch/time" "${command[@]}" \
      > /dev/null 2> "$scratch/stderr") || status=$?
  else
    (cd "$scratch" && /usr/bin/time -v -o "$scratch/time" "${command[@]}" \
      > /dev/null 2> "$scratch/stderr") || status=$?
  fi
  if ((status > 1)); then
    echo "$mode: exit $status" >&2
    head -c 2000 "$scratch/stderr" >&2
    cat "$scratch/time" >&2
    exit 1
  fi
  peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$scratch/time")
  elapsed=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$scratch/time")
  awk -v mode="$mode" -v kb="$peak_kb" -v files="$files" -v elapsed="$elapsed" 'BEGIN {
    n = split(elapsed, part, ":"); seconds = 0
    for (i = 1; i <= n; i++) seconds = seconds * 60 + part[i]
    printf "%-8s %10.1f %8.2f %8.2f\n", mode, kb * 1024 / 1e6, kb * 1024 / files, seconds
  }'
done
