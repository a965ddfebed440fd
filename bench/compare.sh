#!/usr/bin/env bash
# Runs, on the same pair of generated lists, in alternation, several times
# each: `quillfen --missing` (on all cores, and on one), the command's other
# questions beside it (--common; --unique; --ignore-case, on one core too,
# and on B with the case of one line in five turned round; Python's casefold
# set as its peer), the floor that it is measured against
# (bench/floor_missing.cpp, all cores and one), DuckDB's
# query (from the npm package, installed into build/bench-peers when missing;
# its query alone is a row of its own), gawk and mawk (each under LC_ALL=C,
# their fastest honest form), Python on bytes and on text, grep and sort |
# comm; prints each one's median wall time, its peak memory and its time
# against ours, and checks that the outputs agree (sort | comm answers in
# sorted order without duplicates, so it is only compared as a sorted set;
# --common and --unique are held against awk's answers to the same
# questions, and every --ignore-case run must give what --missing gives; so
# must --ignore-case on the lists of Greek, Cyrillic and accented Latin words
# with one line of B in five in capitals, beside --missing on them).
# A run over 60 s is stopped and reported as such. The lists are first
# trimmed and stripped of blank lines, so that every tool's rules give the
# same answer. ripgrep is no peer: Debian 12's `rg -Fxvf` prints every left
# line, and `rg -xvf` aborts.
# Usage: bench/compare.sh [SIZE] (default 1000000, 10000000 works too; RUNS=5 by default;
# TOOLS="floor gawk" for some of the tools only; QUILLFEN=path/to/quillfen for
# another build of the program, such as a copy of the one before a change;
# QUILLFEN_BEFORE=path/to/quillfen with the tool quillfen_before runs such a
# build beside it, in turn, as a tool of its own, so that both meet the same
# load)
set -euo pipefail
size=${1:-1000000}
runs=${RUNS:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
driver=${QUILLFEN:-"$root/build/release/quillfen"}
before=${QUILLFEN_BEFORE:-}
floor="$root/build/release/bench/floor_missing"
data="$root/build/bench-data"
peers="$root/build/bench-peers"

[[ -x "$driver" && -x "$floor" ]] ||
  { echo "build the release preset first: $driver or $floor is missing" >&2; exit 1; }
for tool in gawk mawk; do
  command -v "$tool" > /dev/null || { echo "$tool is missing: bash scripts/install-deps.sh --tests" >&2; exit 1; }
done
[[ -f "$data/a_$size.txt" && -f "$data/b_${size}_cased.txt" && -f "$data/b_${size}_words_capitals.txt" ]] ||
  python3 "$root/bench/make_lists.py" "$data" --sizes "$size"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
a="$out/a.txt"
b="$out/b.txt"
sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$data/a_$size.txt" > "$a"
sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$data/b_$size.txt" > "$b"
b_cased="$out/b_cased.txt"
sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$data/b_${size}_cased.txt" > "$b_cased"
words_a="$out/words_a.txt"
words_b="$out/words_b.txt"
words_capitals="$out/words_capitals.txt"
sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$data/a_${size}_words.txt" > "$words_a"
sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$data/b_${size}_words.txt" > "$words_b"
sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$data/b_${size}_words_capitals.txt" > "$words_capitals"
# What --common and --unique must answer, from awk; and --missing on the words.
LC_ALL=C mawk 'NR==FNR{a[$0];next} ($0 in a)' "$b" "$a" > "$out/common.expected"
LC_ALL=C mawk 'NR==FNR{a[$0];next} !($0 in a) && !seen[$0]++' "$b" "$a" > "$out/unique.expected"
LC_ALL=C mawk 'NR==FNR{a[$0];next} !($0 in a)' "$words_b" "$words_a" > "$out/words.expected"

python_program='import sys
right = set(open(sys.argv[2], encoding="utf-8").read().splitlines())
sys.stdout.writelines(line + "\n" for line in open(sys.argv[1], encoding="utf-8").read().splitlines() if line not in right)'
python_bytes_program='import sys
right = set(open(sys.argv[2], "rb").read().splitlines())
sys.stdout.buffer.writelines(line + b"\n" for line in open(sys.argv[1], "rb").read().splitlines() if line not in right)'
python_casefold_program='import sys
right = set(line.casefold() for line in open(sys.argv[2], encoding="utf-8").read().splitlines())
sys.stdout.writelines(line + "\n" for line in open(sys.argv[1], encoding="utf-8").read().splitlines() if line.casefold() not in right)'
awk_program='NR==FNR{a[$0];next} !($0 in a)'
all_tools="quillfen quillfen_1core quillfen_common quillfen_unique quillfen_ignore_case quillfen_ignore_case_1core quillfen_ignore_case_cased quillfen_words quillfen_words_ignore_case quillfen_words_1core quillfen_words_ignore_case_1core python_casefold floor floor_1core duckdb gawk mawk python_bytes python grep sort_comm"
# TOOLS="quillfen floor" runs only those (quillfen always, as the others' measure).
read -ra tools <<< "quillfen ${TOOLS:-$all_tools}"
declare -A seen_tool=()
unique=()
for tool in "${tools[@]}"; do
  [[ -n ${seen_tool[$tool]:-} ]] || unique+=("$tool")
  seen_tool[$tool]=1
done
tools=("${unique[@]}")
[[ -z ${seen_tool[quillfen_before]:-} || -x $before ]] ||
  { echo "quillfen_before runs QUILLFEN_BEFORE, which is no program: '$before'" >&2; exit 1; }
# DuckDB is installed only when it is to run.
if [[ -n ${seen_tool[duckdb]:-} ]]; then
  if [[ ! -d "$peers/node_modules/@duckdb/node-api" ]]; then
    mkdir -p "$peers"
    (cd "$peers" && npm install --no-audit --no-fund @duckdb/node-api@1.5.6-r.1 > npm.log 2>&1) ||
      { cat "$peers/npm.log" >&2; exit 1; }
  fi
  # Beside its node_modules, where Node looks for the package.
  cp "$root/bench/duckdb_missing.mjs" "$peers/"
fi
declare -A commands=(
  [quillfen]="'$driver' --missing '$a' '$b'"
  [quillfen_1core]="taskset -c 0 '$driver' --missing '$a' '$b'"
  [quillfen_before]="'$before' --missing '$a' '$b'"
  [quillfen_common]="'$driver' --common '$a' '$b'"
  [quillfen_unique]="'$driver' --missing --unique '$a' '$b'"
  [quillfen_ignore_case]="'$driver' --missing --ignore-case '$a' '$b'"
  [quillfen_ignore_case_1core]="taskset -c 0 '$driver' --missing --ignore-case '$a' '$b'"
  [quillfen_ignore_case_cased]="'$driver' --missing --ignore-case '$a' '$b_cased'"
  [quillfen_words]="'$driver' --missing '$words_a' '$words_b'"
  [quillfen_words_ignore_case]="'$driver' --missing --ignore-case '$words_a' '$words_capitals'"
  [quillfen_words_1core]="taskset -c 0 '$driver' --missing '$words_a' '$words_b'"
  [quillfen_words_ignore_case_1core]="taskset -c 0 '$driver' --missing --ignore-case '$words_a' '$words_capitals'"
  [python_casefold]="python3 -c '$python_casefold_program' '$a' '$b_cased'"
  [floor]="'$floor' '$a' '$b'"
  [floor_1core]="taskset -c 0 '$floor' '$a' '$b' 1"
  [duckdb]="node '$peers/duckdb_missing.mjs' '$a' '$b' 2>> '$out/duckdb.query'"
  [gawk]="LC_ALL=C gawk '$awk_program' '$b' '$a'"
  [mawk]="LC_ALL=C mawk '$awk_program' '$b' '$a'"
  [python_bytes]="python3 -c '$python_bytes_program' '$a' '$b'"
  [python]="python3 -c '$python_program' '$a' '$b'"
  [grep]="LC_ALL=C grep -Fxvf '$b' '$a'"
  # Sorted into files first, so that time waits for both sorts and counts
  # their memory too (bash does not wait for process substitutions).
  [sort_comm]="LC_ALL=C sort -u '$a' > '$out/sa' && LC_ALL=C sort -u '$b' > '$out/sb' && LC_ALL=C comm -23 '$out/sa' '$out/sb'"
)

for ((run = 0; run < runs; run++)); do
  for tool in "${tools[@]}"; do
    # Wall time from the shell's microsecond clock (time's own has 10 ms
    # steps, too coarse for the small lists); peak memory from time.
    start=$EPOCHREALTIME
    if [[ -f "$out/$tool.too_slow" ]]; then
      continue
    fi
    /usr/bin/time -f '%M' -o "$out/$tool.$run.memory" timeout 60 bash -c "${commands[$tool]}" > "$out/$tool.out" ||
      { [[ $? == 124 ]] && touch "$out/$tool.too_slow"; }
    end=$EPOCHREALTIME
    [[ $tool == quillfen ]] && [[ $run == 0 ]] && LC_ALL=C sort -u "$out/quillfen.out" > "$out/quillfen.sorted"
    echo "$(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.4f", e - s}') $(tail -n 1 "$out/$tool.$run.memory")" > "$out/$tool.$run.time"
  done
done

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
column_median() { awk -v c="$2" '{print $c}' "$out/$1".*.time | median; }
ours=$(column_median quillfen 1)
input_mb=$(du -cm "$a" "$b" | tail -n 1 | cut -f 1)
echo "size $size: A $(wc -l < "$a") lines, B $(wc -l < "$b") lines, ${input_mb} MB together; $runs runs each"
printf '%-26s %10s %10s %8s  %s\n' tool seconds peak_MB ratio output
status=0
for tool in "${tools[@]}"; do
  if [[ -f "$out/$tool.too_slow" ]]; then
    printf '%-26s %10s\n' "$tool" "over 60 s, stopped"
    continue
  fi
  seconds=$(column_median "$tool" 1)
  peak_kb=$(column_median "$tool" 2)
  case $tool in
    quillfen_common) expected="$out/common.expected" ;;
    quillfen_unique) expected="$out/unique.expected" ;;
    quillfen_words*) expected="$out/words.expected" ;;
    *) expected="$out/quillfen.out" ;;
  esac
  if [[ $tool == sort_comm ]]; then
    if cmp -s "$out/$tool.out" "$out/quillfen.sorted"; then agrees="differs, sorted (same set)"; else agrees=DIFFERS; status=1; fi
  elif cmp -s "$out/$tool.out" "$expected"; then agrees=agrees; else agrees=DIFFERS; status=1; fi
  printf '%-26s %10.3f %10.0f %7.1fx  %s\n' "$tool" "$seconds" "$(awk -v k="$peak_kb" 'BEGIN {print k / 1024}')" \
    "$(awk -v t="$seconds" -v o="$ours" 'BEGIN {print (o > 0) ? t / o : 0}')" "$agrees"
done
echo "results: $(wc -l < "$out/quillfen.out") lines"
[[ -z ${seen_tool[duckdb]:-} ]] && exit $status
printf '%-26s %10.3f %10s %7.1fx  %s\n' duckdb_query "$(awk '{print $3}' "$out/duckdb.query" | median)" "" \
  "$(awk -v t="$(awk '{print $3}' "$out/duckdb.query" | median)" -v o="$ours" 'BEGIN {print (o > 0) ? t / o : 0}')" \
  "DuckDB's query alone, in its own process"
exit $status
