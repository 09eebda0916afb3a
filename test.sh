#!/usr/bin/env bash
# Sets up, builds and runs every test; then the Windows build's tests under
# Wine (scripts/windows_tests.sh); then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer; then, where clang is
# installed, each fuzz target for a bounded time (POBRANIE_FUZZ_SECONDS,
# default 60 each).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/windows_tests.sh build build-win
scripts/setup.sh build-asan -DPOBRANIE_SANITIZE=ON -DPOBRANIE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j"$(nproc)" -L storage
if command -v clang++ >/dev/null || command -v clang++-14 >/dev/null; then
  scripts/fuzz.sh "${POBRANIE_FUZZ_SECONDS:-60}"
fi
