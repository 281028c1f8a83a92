#!/usr/bin/env bash
# tarnex-extract under valgrind memcheck, end to end: a batch of the samples, the same batch
# again over its reports (-y), and a batch whose load fails. Any memory error or leak fails.
# Usage: valgrind_batch.sh TARNEX_EXTRACT SAMPLES_DIR
set -u
tool=$1 samples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

memcheck() {  # memcheck EXPECTED_STATUS ARGS...
  local expected=$1; shift
  valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \
    --errors-for-leak-kinds=definite,indirect --log-file="$work/valgrind.log" \
    "$tool" "$@" >"$work/stdout" 2>"$work/stderr" </dev/null
  local status=$?
  if [ "$status" -ne "$expected" ] || [ -s "$work/valgrind.log" ]; then
    echo "FAILED: tarnex-extract $* (status $status, expected $expected)"
    cat "$work/valgrind.log" "$work/stderr"
    failures=$((failures + 1))
  fi
}

mkdir "$work/out"
memcheck 0 -o "$work/out" "$samples"/*
memcheck 0 -y -o "$work/out" "$samples"/*
memcheck 2 -o "$work/out" "$samples"/* "$work/missing.fs2"
if [ "$(ls -A "$work/out" | wc -l)" -ne "$(ls "$samples" | wc -l)" ]; then
  echo "FAILED: one report per sample, nothing else"
  failures=$((failures + 1))
fi
echo "valgrind: $((3 - failures)) of 3 batches clean"
[ "$failures" -eq 0 ]
