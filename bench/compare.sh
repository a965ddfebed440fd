#!/usr/bin/env bash
# Runs the core's file-to-result driver and awk on the same pair of generated
# lists, several times each in alternation, and prints each one's median wall
# time and peak memory. Usage: bench/compare.sh [SIZE] (default 1000000).
set -euo pipefail
size=${1:-1000000}
runs=${RUNS:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
driver="$root/build/release/bench/quillfen_lists"
data="$root/build/bench-data"

[[ -x "$driver" ]] || { echo "build the release preset first: $driver is missing" >&2; exit 1; }
[[ -f "$data/a_$size.txt" ]] || python3 "$root/bench/make_lists.py" "$data" --sizes "$size"
a="$data/a_$size.txt"
b="$data/b_$size.txt"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

declare -A commands=(
  [quillfen]="'$driver' '$a' '$b'"
  [awk]="awk 'NR==FNR{a[\$0];next} !(\$0 in a)' '$b' '$a'"
)
tools=(quillfen awk)

for ((run = 0; run < runs; run++)); do
  for tool in "${tools[@]}"; do
    /usr/bin/time -f '%e %M' -o "$out/$tool.$run.time" bash -c "${commands[$tool]}" > "$out/$tool.out"
  done
done

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
ours=$(cat "$out"/quillfen.*.time | awk '{print $1}' | median)
printf '%-10s %10s %10s %8s\n' tool seconds peak_MB ratio
for tool in "${tools[@]}"; do
  seconds=$(cat "$out/$tool".*.time | awk '{print $1}' | median)
  peak=$(cat "$out/$tool".*.time | awk '{print $2}' | median)
  printf '%-10s %10.2f %10.0f %7.1fx\n' "$tool" "$seconds" "$((${peak%.*} / 1024))" \
    "$(awk -v t="$seconds" -v o="$ours" 'BEGIN {print (o > 0) ? t / o : 0}')"
done
echo "lines of A: $(wc -l < "$a"), of B: $(wc -l < "$b"), results: $(wc -l < "$out/quillfen.out")"
