#!/usr/bin/env bash
# Installs what is missing, builds Quillfen and starts it in the current directory
# (where its daily log folder FILE is kept).
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset release
cmake --build --preset release
cd "$here"
exec "$OLDPWD/build/release/quillfen" "$@"
