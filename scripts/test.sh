#!/usr/bin/env bash
# Installs what is missing, builds Quillfen, and runs every check: the format
# check, the release build's tests (core, window, end-to-end, package),
# clang-tidy over the program's sources, the core and window tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzzers, and the
# Windows build with its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --tests

export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8

# Formatting is part of the build: every source must be as clang-format writes
# it, both the release's own (14 on Debian 12, 19 on Debian 13) and 19, which
# both releases have, so that a developer on either leaves the code as it is.
for formatter in clang-format clang-format-19; do
  git ls-files -z '*.cpp' '*.h' | xargs -0 "$formatter" --dry-run --Werror
done

cmake --preset release
cmake --build --preset release
ctest --preset release

# The checks in .clang-tidy, over the program's own sources. This clang-tidy
# knows C++23 by its older name only.
run-clang-tidy -quiet -p build/release -j "$(nproc)" -extra-arg=-std=c++2b \
  "$PWD/(core|words|ui|app)/.*\.cpp\$" >build/clang-tidy.log 2>&1 ||
  { cat build/clang-tidy.log; exit 1; }
echo "clang-tidy: 1 passed, 0 failed"

cmake --preset debug
cmake --build --preset debug
ctest --preset debug

# The fuzzers: first every kept input that once found a fault, then a short
# bounded run each. A crash leaves its input in build/fuzz/artifacts; keep it
# under tests/fuzz/regressions/<fuzzer>/ with the fix.
cmake --preset fuzz
cmake --build --preset fuzz
fuzz_seconds=${FUZZ_SECONDS:-60}
mkdir -p build/fuzz/artifacts
for fuzzer in case_folding_fuzzer decode_split_fuzzer extract_fuzzer pane_edit_fuzzer; do
  binary=build/fuzz/tests/fuzz/$fuzzer
  mkdir -p "tests/fuzz/regressions/$fuzzer"
  "$binary" -runs=0 "tests/fuzz/regressions/$fuzzer"
  mkdir -p "build/fuzz/corpus/$fuzzer"
  "$binary" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
    -artifact_prefix=build/fuzz/artifacts/ "build/fuzz/corpus/$fuzzer" tests/fuzz/seeds
done
echo "fuzz: 4 passed, 0 failed"

# The Windows build, tested under Wine: build-windows.sh cross-builds Qt 6.8
# (its tools for this machine first) and ICU 76 from Debian 13's sources once
# into the cache outside the clone (the longest step from an empty cache, see
# the README), then the programs, the zip and the installer. Then
# the core tests under Wine, the command line against the Linux program's
# --crlf bytes, the window from the zip's folder on Xvfb, and the installer's
# silent install and uninstall.
bash scripts/build-windows.sh
ctest --preset windows
windows_version=$(bash scripts/project-version.sh)
# The command line from the zip's folder, beside Qt's translations, as users
# get it.
bash tests/windows/cli_compare.sh build/release/quillfen build/windows/wine.sh \
  "build/windows/stage/quillfen-$windows_version/quillfen.exe"
bash tests/windows/window_test.sh build/windows/wine.sh \
  "build/windows/stage/quillfen-$windows_version" build/windows/window-artifacts
bash tests/windows/installer_test.sh build/windows/wine.sh \
  "build/windows/quillfen-$windows_version-setup.exe"
