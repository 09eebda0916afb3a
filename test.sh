#!/usr/bin/env bash
# Sets up, builds and runs every test; then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/setup.sh build-asan -DPOBRANIE_SANITIZE=ON -DPOBRANIE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j"$(nproc)" -L storage
