#!/usr/bin/env bash
# End-to-end tests of tarnex-ids: the samples with every number set to -1 numbered, changing
# nothing but the digits, with their #default table; the notes, the summary, a conflict with and
# without --renumber, a table whose numbers are avoided, the limit, the overwrite question,
# --in-place, the requests refused and the exit statuses.
# Usage: ids_test.sh TARNEX_IDS SAMPLES_DIR
set -u
tool=$1 samples=$2
# shellcheck source=tests/cli/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
# The bytes of a file with every number of a statement as N.
numbers_out() { sed -E 's/, *[-+]?[0-9]+ *\)/, N)/g' "$1"; }

src="$work/src" out="$work/out"
mkdir "$src" "$out"
for f in "$samples"/*; do sed -E 's/, *[0-9]+ *\)/, -1)/g' "$f" >"$src/$(basename "$f")"; done
check "the copies have no number left" test "$(cat "$src"/* | grep -cE ', [0-9]+\)')" -eq 0

run --check "$src"/*
check "--check completes" test "$status" -eq 0
check "--check lists each number it would give" has stdout "$src/Mission1.fs2:"
check "--check writes nothing" test -z "$(ls -A "$out")"

run --verbose --default-table "$out/tstrings_samples-tlc.tbm" -o "$out" "$src"/*
check "the numbering completes" test "$status" -eq 0
check "the completion message" has stdout "XSTR番号を振りました。"
check "a note for each number given" has stdout "$src/ships.tbl:"
check "a note's form" grep -qE '^/.*:[0-9]+:[0-9]+: note: -1 → [0-9]+$' "$work/stdout"
check "a line for each source" has stdout "$src/Sample.fc2: 文 "
check "the summary" has stdout "番号の重なり 0 件"
for f in "$src"/*; do
  name=$(basename "$f")
  check "$name differs in its numbers alone" cmp -s <(numbers_out "$f") <(numbers_out "$out/$name")
done
check "no number is left negative" test "$(cat "$out"/*.fs2 "$out"/*.fc2 "$out"/*.tbl | grep -c ', -1)')" -eq 0
table="$out/tstrings_samples-tlc.tbm"
check "the table begins with #default" test "$(head -n 1 "$table")" = $'#default\r'
check "the table ends with #End" test "$(tail -n 1 "$table")" = $'#End\r'
check "the table names each source" grep -qF "; Mission1.fs2" "$table"

# A number that stands for two texts, with and without --renumber.
c="$work/c"
mkdir -p "$c/src" "$c/out"
printf 'XSTR("Alpha", 7)\r\n' >"$c/src/a.fs2"
printf 'XSTR("Beta", 7) XSTR("Beta", -1)\r\n' >"$c/src/b.fs2"
run -o "$c/out" "$c/src/a.fs2" "$c/src/b.fs2"
check "a conflict leaves the numbering complete" test "$status" -eq 0
check "the conflict names both places" has stderr "$c/src/b.fs2:1:14: warning: 番号 7 は「$c/src/a.fs2」の1行目で別のテキストに使われています"
check "without --renumber the number stays" grep -qF 'XSTR("Beta", 7) XSTR("Beta", 8)' "$c/out/b.fs2"
run --renumber -y -o "$c/out" "$c/src/a.fs2" "$c/src/b.fs2"
check "with --renumber the later text takes a new number" grep -qF 'XSTR("Beta", 8) XSTR("Beta", 8)' "$c/out/b.fs2"
check "the first text keeps its number" grep -qF 'XSTR("Alpha", 7)' "$c/out/a.fs2"

# A table's numbers are avoided, its #default texts keep theirs.
printf '#default\r\n8, "Gamma"\r\n9, "Beta"\r\n#End\r\n' >"$c/tstrings.tbl"
run --table "$c/tstrings.tbl" --renumber -y -o "$c/out" "$c/src/a.fs2" "$c/src/b.fs2"
check "a text of the table takes its number" grep -qF 'XSTR("Beta", 9) XSTR("Beta", 9)' "$c/out/b.fs2"
run --table "$c/none.tbl" --check "$c/src/a.fs2"
check "a table that is not there" test "$status" -eq 2

# Past the last number: an error, nothing written.
rm -f "$c/out"/*
run --first-id 9999999 -o "$c/out" "$src"/*
check "past 9999999 is refused" test "$status" -eq 3
check "the error's place" grep -qE ': error: 番号が 9999999 を超えるため' "$work/stderr"
check "nothing is written" test -z "$(ls -A "$c/out")"

run -n -o "$out" "$src"/*
check "-n stops at an existing file" test "$status" -eq 1
check "the question names the file" has stderr "ファイル「$out/"

for dir in "$src" "$src/"; do
  run -o "$dir" "$src"/*
  check "the sources' folder is refused as OUT_DIR ($dir)" test "$status" -eq 64
  check "the refusal names the folder ($dir)" has stderr "tarnex-ids: error: 書き戻し先のフォルダ「$src」には元のファイルがあります。"
done
run -o "$work/nowhere" "$src"/*
check "an OUT_DIR that is not there" test "$status" -eq 2

cp "$src/Mission1.fs2" "$work/original"
run --in-place "$src/Mission1.fs2"
check "--in-place completes" test "$status" -eq 0
check "--in-place keeps the old source as NAME~" cmp -s "$work/original" "$src/Mission1.fs2~"
check "--in-place numbers the source" cmp -s <(numbers_out "$work/original") <(numbers_out "$src/Mission1.fs2")
check "--in-place gives numbers" test "$(grep -c ', -1)' "$src/Mission1.fs2")" -eq 0

usage tarnex-ids "" "a.fs2" "-o $out --in-place a" "--first-id x --check a" "--no-backup -o $out a" "--bogus"

finish
