#!/usr/bin/env bash
# Prints Quillfen's version as CMakeLists.txt's project() gives it, for the
# scripts that name their files by it.
set -euo pipefail
sed -n 's/^project(Quillfen VERSION \([0-9.]*\) .*/\1/p' "$(dirname "$0")/../CMakeLists.txt"
