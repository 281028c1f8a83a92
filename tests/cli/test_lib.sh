# The helpers of the command-line tests, sourced by them: a folder of the test's own, checks
# that count, and a run of the tool under test ($tool) that keeps its status and output.
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0 passed=0

check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else echo "FAILED: $name"; failures=$((failures + 1)); fi
}
run() {  # run ARGS...: runs the tool with the arguments, keeping status, stdout and stderr
  "$tool" "$@" >"$work/stdout" 2>"$work/stderr" </dev/null
  status=$?
}
has() { grep -qF -- "$2" "$work/$1"; }
# Each argument is a wrong command line (split at spaces): exit 64. Then --help and --version,
# which names the tool as NAME (TARNEX).
usage() {  # usage NAME COMMAND_LINE...
  local name=$1 args; shift
  for args in "$@"; do
    # shellcheck disable=SC2086
    run $args
    check "usage error for '$args'" test "$status" -eq 64
  done
  run --help
  check "--help" test "$status" -eq 0
  run --version
  check "--version" has stdout "$name (TARNEX)"
}
# The closing line, and the status of the whole test.
finish() {
  echo "$passed passed, $failures failed"
  test "$failures" -eq 0
}
