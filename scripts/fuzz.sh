#!/usr/bin/env bash
# Builds the fuzz target with clang and libFuzzer and runs it for SECONDS (default 60) on the
# seed corpus in fuzz/corpus; new inputs it finds stay in its build folder (build/fuzzer, or
# build/fuzzer-fast with --fast). ASan and UBSan are on unless --fast is given (several times
# the executions per second, for long runs).
# Usage: scripts/fuzz.sh [SECONDS] [--fast]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
mode=${2:-}
clang=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$clang" ]; then
  echo "fuzz.sh: clang++ not found, the fuzz target is not built (scripts/install-deps.sh fuzz)"
  exit 0
fi
build=build/fuzzer
sanitize=ON
if [ "$mode" = "--fast" ]; then build=build/fuzzer-fast; sanitize=OFF; fi
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$clang" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNEX_WERROR=ON -DTARNEX_BUILD_TESTS=OFF -DTARNEX_FUZZ=ON -DTARNEX_SANITIZE="$sanitize" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" -j 2 --target xstr_fuzz
mkdir -p "$build/corpus"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/xstr_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$build/" "$build/corpus" fuzz/corpus
