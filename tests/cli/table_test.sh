#!/usr/bin/env bash
# End-to-end tests of the translation tables of FreeSpace Open: tarnex-extract --format tbm (the
# #default table, and a pack of translated sources or of a table), tarnex-merge --format tbm (a
# table's translations into the sources, a broken table refused at its line and column) and
# tarnex-merge --table (a write-back's translations as a pack, with the language's definition),
# and a catalog harvested from a table.
# Usage: table_test.sh TARNEX_EXTRACT TARNEX_MERGE SAMPLES_DIR
set -u
extract=$1 merge=$2 samples=$3
# shellcheck source=tests/cli/test_lib.sh
source "$(dirname "$0")/test_lib.sh"

src="$work/src" out="$work/out"
mkdir "$src" "$out"
cp "$samples"/* "$src"/
crlf() { printf '%s\r\n' "$@"; }  # crlf LINE...: the lines with CR LF

tool=$extract
usage tarnex-extract "--format tbm $src/Mission1.fs2" "--format tbm -o $out $src/Mission1.fs2" \
  "--format tbm --catalog x.tbm --translated $src --language xx $src/Mission1.fs2" \
  "--format tbm --catalog x.tbm --section a;b $src/Mission1.fs2" \
  "--format tbm --catalog x.tbm --table-encoding latin1 $src/Mission1.fs2"
run --format tbm --catalog "$work/default-tlc.tbm" "$src/Mission1.fs2"
check "the #default table is written" test "$status" -eq 0
check "its first entries under the source's name, in UTF-8 with CR LF" \
  test "$(head -c 120 "$work/default-tlc.tbm")" = "$(crlf '#default' '' '; Mission1.fs2' '1, "最初の任務"' \
    '2, "ベータ星系の輸送船団を護衛せよ。' '敵の戦闘機 (GTA 識別) に注意すること。"' | head -c 120)"
check "it ends with #End" test "$(tail -c 6 "$work/default-tlc.tbm")" = "$(crlf '#End')"

# A pack from a table: the entries of the numbers the sources have, with their translations.
crlf '#Japanese' '1, "First"' '2, "Escort"' '99, "none"' '#End' >"$work/ja.tbm"
run --format tbm --catalog "$work/pack-tlc.tbm" --translated "$work/ja.tbm" --language ja "$src/Mission1.fs2"
check "the pack is written" test "$status" -eq 0
check "with the translations of its numbers" \
  test "$(cat "$work/pack-tlc.tbm")" = "$(crlf '#Japanese' '' '; Mission1.fs2' '1, "First"' '2, "Escort"' '' '#End')"
check "the definition" grep -qF '$Language: Japanese' "$work/pack-lcl.tbm"
# The same beside a #default table whose entry of the mission's name differs: a warning that
# names the mission the game would hide, and the pack all the same.
mkdir "$work/tables"
crlf '#default' '1, "Another name"' '#End' >"$work/tables/tstrings_mod-tlc.tbm"
run -y --format tbm --catalog "$work/tables/pack-tlc.tbm" --translated "$work/ja.tbm" --language ja "$src/Mission1.fs2"
check "the pack beside a #default table is written" test "$status" -eq 0 -a -s "$work/tables/pack-tlc.tbm"
check "with a warning at the mission's name" \
  grep -qF "$src/Mission1.fs2:4: warning: #default の 1 番（「$work/tables/tstrings_mod-tlc.tbm」の 2 行目）がこのテキストと違います。ゲームはミッション「Mission1.fs2」を単独ミッションの一覧に出しません" "$work/stderr"
run --format po --catalog "$work/ja.po" --translated "$work/ja.tbm" --language ja "$src/Mission1.fs2"
check "a catalog harvested from the table" grep -qzF $'msgid "最初の任務"\nmsgstr "First"' "$work/ja.po"

tool=$merge
usage tarnex-merge "--format tbm --check $src/Mission1.fs2" \
  "--format tbm --catalog x.tbm --table y.tbm --check $src/Mission1.fs2" \
  "--table y.tbm -o $out $src/Mission1.fs2"
run --format tbm --catalog "$work/ja.tbm" --language ja -o "$out" "$src/Mission1.fs2"
check "a table's translations into the sources" test "$status" -eq 0
check "in the source's encoding" grep -qF '$Name: XSTR("First", 1)' "$out/Mission1.fs2"
crlf '#Japanese' '1, "First"' '2 x' '#End' >"$work/broken.tbm"
rm -f "$out/Mission1.fs2"
run --format tbm --catalog "$work/broken.tbm" -o "$out" "$src/Mission1.fs2"
check "a broken table is refused" test "$status" -eq 3
check "at its line and column" has stderr "$work/broken.tbm:3:3: error:"
check "nothing is written" test ! -e "$out/Mission1.fs2"

# --table: the catalog's translations as a pack; the sources stay.
run --format po --catalog "$work/ja.po" --table "$work/tstrings_ja-tlc.tbm" "$src/Mission1.fs2"
check "the pack of a write-back" test "$status" -eq 0
check "its entries" grep -qF '1, "First"' "$work/tstrings_ja-tlc.tbm"
check "the definition beside it" test -f "$work/tstrings_ja-lcl.tbm"
check "what the mod needs besides" has stdout "Unicode"
check "the count of its entries" has stdout "$work/tstrings_ja-tlc.tbm に 2 件の訳"
check "the source stays" cmp -s "$src/Mission1.fs2" "$samples/Mission1.fs2"

finish
