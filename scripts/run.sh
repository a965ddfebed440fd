#!/usr/bin/env bash
# Installs what is missing, builds Quillfen and starts it in the directory this
# was run from (where the daily log folder FILE is kept).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/install-deps.sh"
cmake -S "$root" --preset release
# Only the program: the tests and benchmarks are the test command's.
cmake --build "$root/build/release" --target quillfen
exec "$root/build/release/quillfen" "$@"
