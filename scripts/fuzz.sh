#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for a bounded
# time on seeds made by our own table and index writer. Fails on the first
# crash, sanitizer report, hang or memory blow-up; the input that caused it
# is left in build-fuzz/artifacts/.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 60; all targets)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_dbf fuzz_ntx fuzz_expr fuzz_emulation)

build=build-fuzz
cxx=${CXX_FUZZ:-$(command -v clang++ || command -v clang++-14 || true)}
if [ -z "$cxx" ]; then
  echo "fuzz.sh: clang++ not found (apt-get install clang-14 libclang-rt-14-dev)" >&2
  exit 2
fi
cmake -S . -B "$build" -G Ninja -DPOBRANIE_FUZZ=ON -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if ! cmake --build "$build" -j"$(nproc)" >"$build/build.log" 2>&1; then
  cat "$build/build.log" >&2
  exit 2
fi

"$build/fuzz/fuzz_seeds" "$build/seeds"
mkdir -p "$build/artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
for target in "${targets[@]}"; do
  kind=${target#fuzz_}
  corpus="$build/corpus/$kind"
  mkdir -p "$corpus"
  case $kind in
    dbf) max_len=16384 ;;
    ntx) max_len=24576 ;;
    emulation) max_len=8192 ;;
    *) max_len=4096 ;;
  esac
  echo "== $target: ${seconds}s"
  if ! TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len="$max_len" \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" "$corpus" "$build/seeds/$kind" \
    >"$build/$target.log" 2>&1; then
    echo "$target FAILED; see $build/$target.log and $build/artifacts/" >&2
    grep -E 'ERROR|SUMMARY|fuzz oracle|Test unit written' "$build/$target.log" >&2 || tail -20 "$build/$target.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|DONE' "$build/$target.log" | tail -1
  fi
done
exit $status
