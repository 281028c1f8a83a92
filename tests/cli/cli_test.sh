#!/usr/bin/env bash
# End-to-end tests of tarnex-extract: the reports of the samples byte for byte, the overwrite
# answers, the errors and the exit statuses.
# Usage: cli_test.sh TARNEX_EXTRACT SAMPLES_DIR EXPECTED_DIR
set -u
tool=$1 samples=$2 expected=$3
# shellcheck source=tests/cli/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

out="$work/out"
mkdir "$out"
run -o "$out" "$samples"/*
check "a first batch completes" test "$status" -eq 0
check "completion message" has stdout "XSTRの部分の抽出が完了しました。"
for report in "$expected"/*; do
  check "report $(basename "$report")" cmp -s "$report" "$out/$(basename "$report")"
done
check "nothing but the reports" test "$(ls -A "$out" | wc -l)" -eq "$(ls "$expected" | wc -l)"

echo "edited" >"$out/Mission1.fs2_XSTR.txt"
run -n -o "$out" "$samples"/*
check "-n stops at an existing report" test "$status" -eq 1
check "stop message" has stdout "抽出作業は中断されました。"
check "the question names the report" has stderr "ファイル「$out/Mission1.fs2_XSTR.txt」は既に存在します。"
check "the stopped report stays" test "$(cat "$out/Mission1.fs2_XSTR.txt")" = "edited"

run -o "$out" "$samples"/*
check "without a terminal the answer is No" test "$status" -eq 1

run -y -o "$out" "$samples"/*
check "-y overwrites" test "$status" -eq 0
check "the overwritten report" cmp -s "$expected/Mission1.fs2_XSTR.txt" "$out/Mission1.fs2_XSTR.txt"

# GNU-style options: short ones bundled, a value joined to its option.
run -yo"$out" --encoding=cp932 "$samples/ships.tbl"
check "-yoDIR --encoding=cp932 completes" test "$status" -eq 0
check "the report of bundled options" cmp -s "$expected/ships.tbl_XSTR.txt" "$out/ships.tbl_XSTR.txt"

mkdir "$work/here"
(cd "$work/here" && "$tool" "$samples/Sample.fc2" >/dev/null 2>&1)
check "the current folder is the default" test $? -eq 0
check "the report lands in the current folder" \
  cmp -s "$expected/Sample.fc2_XSTR.txt" "$work/here/Sample.fc2_XSTR.txt"

printf 'a\r\n$Name: XSTR("open\r\nstill open\r\n' >"$work/open.fs2"
run -o "$out" "$work/open.fs2"
check "a statement left open still completes" test "$status" -eq 0
check "the warning names source and line" has stderr "tarnex-extract: warning: 「$work/open.fs2」の2行目で始まるXSTR文は"
check "the report has its footer" test "$(tail -c 4 "$out/open.fs2_XSTR.txt" | od -An -tx1 | tr -d ' ')" = "0d0a0d0a"

run -y -o "$out" "$samples/ships.tbl" "$work/missing.fs2"
check "a missing source is an error" test "$status" -eq 2
check "the open error names the full path" has stderr "tarnex-extract: error: ファイル \"$work/missing.fs2\" は開けません。"
check "a failed load writes nothing" test ! -e "$out/missing.fs2_XSTR.txt"

# A UTF-8 source: a warning by default; with --encoding utf-8 a report that is UTF-8 as a whole.
mkdir "$work/utf8"
iconv -f CP932 -t UTF-8 "$samples/Mission1.fs2" >"$work/utf8/Mission1.fs2"
run -y -o "$work/utf8" "$work/utf8/Mission1.fs2"
check "a UTF-8 source is named in a warning" \
  has stderr "tarnex-extract: warning: 「$work/utf8/Mission1.fs2」は UTF-8 です。--encoding utf-8 を付けると"
check "the default report's own texts stay Shift-JIS" \
  cmp -s <(head -n 2 "$expected/Mission1.fs2_XSTR.txt") <(head -n 2 "$work/utf8/Mission1.fs2_XSTR.txt")
run -y --encoding utf-8 -o "$work/utf8" "$work/utf8/Mission1.fs2"
check "--encoding utf-8 completes" test "$status" -eq 0
check "--encoding utf-8 does not warn" test "$(grep -c "は UTF-8 です" "$work/stderr")" -eq 0
check "the UTF-8 report is the Shift-JIS one in UTF-8" \
  cmp -s <(iconv -f CP932 -t UTF-8 "$expected/Mission1.fs2_XSTR.txt") "$work/utf8/Mission1.fs2_XSTR.txt"

run -o "$work/nowhere" "$samples/ships.tbl"
check "an output folder that is not there" test "$status" -eq 2
check "the folder is named" has stderr "tarnex-extract: error: 「$work/nowhere」はフォルダではありません。"

usage tarnex-extract "" "-y -n" "--bogus x" "-o" "-yn $samples/ships.tbl" "--help=x" "-y=x" \
  "--format=po -o $out --catalog=x.po $samples/ships.tbl"
run -ny "$samples/ships.tbl"
check "a bundle of excluding options" has stderr "tarnex-extract: error: -y と -n は一緒に指定できません。"
run --bogus x
check "a usage error in Japanese, then the usage line" \
  test "$(cat "$work/stderr")" = "tarnex-extract: error: 「--bogus」というオプションはありません。
usage: tarnex-extract [-o DIR] [-y | -n] [--encoding utf-8|cp932] FILE...
       tarnex-extract --format FORM [-o DIR | --catalog FILE] [--language LL] [--translated TDIR] [-y | -n] [--encoding utf-8|cp932] [--section NAME] [--extension EXT] [--table-encoding E] FILE..."

finish
