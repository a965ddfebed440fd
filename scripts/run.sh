#!/usr/bin/env bash
# Installs what is missing, builds Quillfen and starts it in the directory this
# was run from (where the daily log folder FILE is kept).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/install-deps.sh"
# Only the program, in a build of its own: the tests and benchmarks are the
# test command's.
cmake -S "$root" --preset program
cmake --build "$root/build/program" --target quillfen
exec "$root/build/program/quillfen" "$@"
