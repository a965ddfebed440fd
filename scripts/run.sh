#!/usr/bin/env bash
# Installs what is missing, builds Quillfen and starts it in the directory this
# was run from (where the daily log folder FILE is kept).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/install-deps.sh"
cmake -S "$root" --preset release
cmake --build "$root/build/release"
exec "$root/build/release/quillfen" "$@"
