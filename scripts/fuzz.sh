#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for SECONDS (default 60) on its
# seed corpus (fuzz/corpus for xstr_fuzz, fuzz/merge_corpus for merge_fuzz, fuzz/catalog_corpus
# for catalog_fuzz, fuzz/tbm_corpus for tbm_fuzz; xstr_fuzz with the tokens of fuzz/xstr.dict); new inputs they
# find stay in the build folder (build/fuzzer, or build/fuzzer-fast with --fast). ASan and UBSan are on unless --fast is given (several times
# the executions per second, for long runs).
# Usage: scripts/fuzz.sh [SECONDS] [--fast] [TARGET]   (TARGET: xstr_fuzz, merge_fuzz,
# catalog_fuzz or tbm_fuzz; all four when not given)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
mode=${2:-}
targets=("${3:-xstr_fuzz}")
[ -z "${3:-}" ] && targets=(xstr_fuzz merge_fuzz catalog_fuzz tbm_fuzz)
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
cmake --build "$build" -j 2 --target "${targets[@]}"
for target in "${targets[@]}"; do
  corpus=fuzz/corpus
  dict=()
  [ "$target" = xstr_fuzz ] && dict=(-dict=fuzz/xstr.dict)
  [ "$target" = merge_fuzz ] && corpus=fuzz/merge_corpus
  [ "$target" = catalog_fuzz ] && corpus=fuzz/catalog_corpus
  [ "$target" = tbm_fuzz ] && corpus=fuzz/tbm_corpus
  mkdir -p "$build/$target-corpus"
  echo "== $target for $seconds s"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/$target" "${dict[@]}" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$build/$target-" "$build/$target-corpus" "$corpus"
done
