#!/usr/bin/env bash
# The Windows build: cross-compiles the programs and the Windows tests with
# MinGW-w64 (cmake/mingw-w64.cmake) and runs the tests under Wine:
#   - the storage tests (tables, indexes, expressions, the commit and its
#     journal, locks between two Windows processes);
#   - printing through Wine's spooler to a CUPS scheduler of the test's own;
#   - the demo month posted by pobranie.exe, unattended and by a key script,
#     compared file for file (and screen for screen) with the Linux build in
#     LINUX_BUILD.
#   scripts/windows_tests.sh [LINUX_BUILD] [WINDOWS_BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
linux=${1:-build}
win=${2:-build-win}
cmake -S . -B "$win" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DPOBRANIE_BENCH=OFF >/dev/null
cmake --build "$win"

# A Wine configuration of the build's own, made on first use.
export WINEPREFIX=${WINEPREFIX:-$PWD/$win/wine-prefix} WINEDEBUG=-all
wineboot --init >/dev/null 2>&1 || true

wine "$win/tests/windows/storage_tests.exe" --gtest_brief=1
ctest --test-dir "$win" -R spooler_under_wine --output-on-failure
tests/windows/demo_month.sh "$linux" "$win"
