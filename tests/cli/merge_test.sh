#!/usr/bin/env bash
# End-to-end tests of tarnex-merge: the round trip with tarnex-extract, edits that land, damaged
# reports refused with nothing written, the overwrite question, --in-place, the requests refused
# as usage errors (OUT_DIR holding a source, a backup that is a source) and the exit statuses.
# Usage: merge_test.sh TARNEX_EXTRACT TARNEX_MERGE SAMPLES_DIR
set -u
extract=$1 tool=$2 samples=$3
# shellcheck source=tests/cli/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
same_as_sources() {  # same_as_sources DIR: DIR holds exactly the sources' bytes
  local f
  for f in "$src"/*; do cmp -s "$f" "$1/$(basename "$f")" || return 1; done
}
to_utf8() { iconv -f CP932 -t UTF-8 "$1"; }

src="$work/src" rep="$work/rep" out="$work/out"
mkdir "$src" "$rep" "$out"
cp "$samples"/* "$src"/
"$extract" -o "$rep" "$src"/* >/dev/null 2>&1

run -r "$rep" --check "$src"/*
check "--check of unedited reports" test "$status" -eq 0
check "the summary counts the texts" has stdout "テキスト 10 個のうち 0 個が変更されています"
check "--check writes nothing" test -z "$(ls -A "$out")"

run -r "$rep" -o "$out" "$src"/*
check "the round trip completes" test "$status" -eq 0
check "unedited reports give the sources byte for byte" same_as_sources "$out"
check "the completion message" has stdout "翻訳したテキストを元のファイルに書き戻しました。"

# A translator's editor: UTF-8, LF line ends, one text translated.
to_utf8 "$rep/Mission1.fs2_XSTR.txt" | tr -d '\r' | sed 's/最初の任務/First mission/' >"$work/edited"
cp "$work/edited" "$rep/Mission1.fs2_XSTR.txt"
run -r "$rep" -o "$out" -y "$src"/*
check "an edited UTF-8 report is written back" test "$status" -eq 0
check "the new text lands" grep -qF 'XSTR("First mission", 1)' "$out/Mission1.fs2"
check "the old text is gone" test "$(to_utf8 "$out/Mission1.fs2" | grep -c 最初の任務)" -eq 0
check "the source's own line ends stay" test "$(grep -c $'\r$' "$out/Mission1.fs2")" -eq "$(grep -c $'\r$' "$src/Mission1.fs2")"
check "one text changed" has stdout "のうち 1 個が変更されています"

cp "$out/Mission1.fs2" "$work/before"
sed 's/First mission/First "mission/' "$work/edited" >"$rep/Mission1.fs2_XSTR.txt"
run -r "$rep" -o "$out" -y "$src"/*
check "a damaged report is refused" test "$status" -eq 3
check "the error in the compilers' form" has stderr "$rep/Mission1.fs2_XSTR.txt:5:20: error: "
check "the error says what to write" has stderr '$quote'
check "nothing is written" cmp -s "$work/before" "$out/Mission1.fs2"

# A name longer than the game keeps: --check names it at its place, counts it, writes nothing.
sed 's/First mission/Thirty-two bytes of a mission nm/' "$work/edited" >"$rep/Mission1.fs2_XSTR.txt"
run -r "$rep" -o "$out" --check "$src"/*
check "--check of a text over its field's limit" test "$status" -eq 0
check "the text is named in the compilers' form" \
  has stderr "$rep/Mission1.fs2_XSTR.txt:5:14: warning: 「\$Name:」はゲームでは 31 バイトまでです（この訳は 32 バイト）"
check "the summary counts it" has stdout "エラー 0 件、警告 1 件"
check "--check writes nothing" cmp -s "$work/before" "$out/Mission1.fs2"
cp "$work/edited" "$rep/Mission1.fs2_XSTR.txt"

rm "$rep/ships.tbl_XSTR.txt"
run -r "$rep" -o "$out" -y "$src"/*
check "a missing report is an error" test "$status" -eq 2
check "the error names the report" has stderr "tarnex-merge: error: ファイル \"$rep/ships.tbl_XSTR.txt\" は開けません。"
"$extract" -y -o "$rep" "$src/ships.tbl" >/dev/null 2>&1

run -r "$rep" -o "$out" -n "$src"/*
check "-n stops at an existing file" test "$status" -eq 1
check "the question names the file" has stderr "ファイル「$out/"
check "stopping writes nothing" cmp -s "$work/before" "$out/Mission1.fs2"

# The sources' folder as OUT_DIR, however it is written, is a usage error; nothing is written.
for dir in "$src" "$src/" "$src/../$(basename "$src")"; do
  run -r "$rep" -o "$dir" "$src"/*
  check "the sources' folder is refused as OUT_DIR ($dir)" test "$status" -eq 64
  check "the refusal names the folder ($dir)" has stderr "tarnex-merge: error: 書き戻し先のフォルダ「$src」には元のファイルがあります。"
done
check "nothing is written into the sources' folder" test "$(ls -A "$src" | wc -l)" -eq "$(ls -A "$samples" | wc -l)"
run -r "$rep" -o "$src" --check "$src"/*
check "--check may name the sources' folder" test "$status" -eq 0

# A backup that would replace another source of the batch is a usage error too.
b="$work/b"
mkdir "$b"
cp "$src/Mission1.fs2" "$b/Mission1.fs2"
printf 'an older copy' >"$b/Mission1.fs2~"
run -r "$rep" --in-place "$b/Mission1.fs2" "$b/Mission1.fs2~"
check "a backup that is a source is refused" test "$status" -eq 64
check "the refusal names the backup" has stderr "tarnex-merge: error: バックアップ「$b/Mission1.fs2~」が書き戻す別のファイルと同じ名前のため、書き戻せません。"
check "the source stays" cmp -s "$src/Mission1.fs2" "$b/Mission1.fs2"
check "the older copy stays" test "$(cat "$b/Mission1.fs2~")" = "an older copy"
run -r "$rep" -o "$work/nowhere" "$src"/*
check "an OUT_DIR that is not there" test "$status" -eq 2

cp "$src/Mission1.fs2" "$work/original"
run -r "$rep" --in-place "$src/Mission1.fs2"
check "--in-place completes" test "$status" -eq 0
check "--in-place replaces the source" grep -qF 'XSTR("First mission", 1)' "$src/Mission1.fs2"
check "--in-place keeps the old source as NAME~" cmp -s "$work/original" "$src/Mission1.fs2~"
rm "$src/Mission1.fs2~"
cp "$work/original" "$src/Mission1.fs2"
run -r "$rep" --in-place --no-backup "$src/Mission1.fs2"
check "--no-backup completes" test "$status" -eq 0
check "--no-backup keeps no NAME~" test ! -e "$src/Mission1.fs2~"

# UTF-8 sources with UTF-8 reports: the round trip keeps UTF-8; a Shift-JIS report is refused.
u="$work/u"
mkdir -p "$u/src" "$u/rep" "$u/out"
iconv -f CP932 -t UTF-8 "$samples/Mission1.fs2" >"$u/src/Mission1.fs2"
"$extract" --encoding utf-8 -o "$u/rep" "$u/src/Mission1.fs2" >/dev/null 2>&1
sed -i 's/最初の任務/はじめての任務/' "$u/rep/Mission1.fs2_XSTR.txt"
run --encoding utf-8 -r "$u/rep" -o "$u/out" "$u/src/Mission1.fs2"
check "a UTF-8 round trip completes" test "$status" -eq 0
check "the UTF-8 text lands as UTF-8" grep -qF 'XSTR("はじめての任務", 1)' "$u/out/Mission1.fs2"
"$extract" -y -o "$u/rep" "$u/src/Mission1.fs2" >/dev/null 2>&1
run --encoding utf-8 -r "$u/rep" -o "$u/out" -y "$u/src/Mission1.fs2"
check "a Shift-JIS report is refused in UTF-8 mode" test "$status" -eq 3
check "the refusal names the mode" has stderr "Mission1.fs2_XSTR.txt:1: error: このファイルは Shift-JIS です"

usage tarnex-merge "" "a.fs2" "-o $out" "-o $out --in-place a" "--bogus"

finish
