#!/usr/bin/env bash
# End-to-end tests of the translation catalogs: tarnex-extract --format po/pot and --catalog
# (checked by GNU gettext's msgfmt), tarnex-merge --format po (translations that land, fuzzy
# ones only when asked, a broken catalog refused at its line and column), the translated
# catalog kept on a new export, the translation memory of GNU gettext (msgmerge onto a new
# version of the sources, a compendium built with msgcat), and catalogs harvested from sources
# translated before.
# Usage: catalog_test.sh TARNEX_EXTRACT TARNEX_MERGE SAMPLES_DIR
set -u
extract=$1 merge=$2 samples=$3
# shellcheck source=tests/cli/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
if ! command -v msgfmt >/dev/null || ! command -v msgmerge >/dev/null; then
  echo "GNU gettext is not installed: skipped"
  exit 0
fi
clean_check() {  # clean_check FILE: msgfmt takes the catalog without a word
  msgfmt --check -o /dev/null "$1" 2>"$work/msgfmt" && test ! -s "$work/msgfmt"
}
translate() {  # translate FILE MSGID MSGSTR: fills the msgstr of a one-line msgid
  python3 - "$@" <<'PY'
import sys
path, msgid, msgstr = sys.argv[1:4]
text = open(path, encoding="utf-8").read()
old = 'msgid "%s"\nmsgstr ""' % msgid
assert old in text, old
open(path, "w", encoding="utf-8").write(text.replace(old, 'msgid "%s"\nmsgstr "%s"' % (msgid, msgstr)))
PY
}

src="$work/src" cat="$work/cat" out="$work/out"
mkdir "$src" "$cat" "$out"
cp "$samples"/* "$src"/

tool=$extract
usage tarnex-extract "--format xml $src/Mission1.fs2" "--catalog x.po $src/Mission1.fs2" \
  "--format po --language japanese $src/Mission1.fs2" "--format pot --language ja $src/Mission1.fs2" \
  "--format=po -o $cat --catalog=x.po $src/Mission1.fs2"
run --format po -o "$cat" "$src"/*
check "the catalogs are written" test "$status" -eq 0
for f in Mission1.fs2 Sample.fc2 ships.tbl; do
  check "$f.po exists" test -f "$cat/$f.po"
  check "msgfmt --check takes $f.po without a warning" clean_check "$cat/$f.po"
done
check "one entry per text, with its place and statement" \
  grep -qzF $'#. $Name: XSTR 1 (31 bytes)\n#: Mission1.fs2:4\nmsgid "最初の任務"\nmsgstr ""' "$cat/Mission1.fs2.po"
check "the language and its plural forms" grep -qF '"Plural-Forms: nplurals=1; plural=0;\n"' "$cat/Mission1.fs2.po"
run --format pot -o "$cat" "$src"/Mission1.fs2
check "a template" grep -qF '"Language: \n"' "$cat/Mission1.fs2.pot"
run --format po --catalog "$work/all.po" "$src"/*
check "one catalog for the batch" test "$status" -eq 0
check "its references name each source" grep -qF '#: ships.tbl:' "$work/all.po"
check "msgfmt --check takes the batch catalog" clean_check "$work/all.po"

tool=$merge
usage tarnex-merge "--use-fuzzy -o $out $src/Mission1.fs2" "--format xml -o $out $src/Mission1.fs2" \
  "--format=po -r $cat --catalog=x.po --check $src/Mission1.fs2" \
  "--format po --in-place --check $src/Mission1.fs2"
run --format po -r "$cat" -o "$out" "$src"/*
check "untranslated catalogs give the sources" test "$status" -eq 0
check "the summary counts the sources' texts" has stdout "テキスト 10 個のうち 0 個が変更されています"
for f in "$src"/*; do check "$(basename "$f") unchanged" cmp -s "$f" "$out/$(basename "$f")"; done
translate "$cat/Mission1.fs2.po" "最初の任務" "First mission"
run --format po -r "$cat" -o "$out" -y "$src"/*
check "a translation is written back" test "$status" -eq 0
check "it lands" grep -qF 'XSTR("First mission", 1)' "$out/Mission1.fs2"
check "the summary counts as msgfmt does" has stdout "翻訳済み 1 件、あいまい 0 件、未翻訳 "
check "and every text of the sources, as the reports' does" has stdout "テキスト 10 個のうち 1 個が変更されています"
mkdir "$work/inplace" && cp "$src/Mission1.fs2" "$work/inplace/"
run --format=po -r"$cat" --in-place --no-backup "$work/inplace/Mission1.fs2"
check "--format=po --in-place completes" test "$status" -eq 0
check "the translation lands in the source" grep -qF 'XSTR("First mission", 1)' "$work/inplace/Mission1.fs2"
check "with --no-backup no NAME~" test ! -e "$work/inplace/Mission1.fs2~"

cp "$cat/Mission1.fs2.po" "$work/keep.po"
printf 'msgid "open\n' >>"$cat/Mission1.fs2.po"
run --format po -r "$cat" -o "$out" -y "$src"/*
check "a broken catalog is refused" test "$status" -eq 3
check "at its line and column" grep -qE "Mission1\.fs2\.po:[0-9]+:7: error: " "$work/stderr"
cp "$work/keep.po" "$cat/Mission1.fs2.po"

tool=$extract
run --format po -o "$cat" -y "$src"/Mission1.fs2
check "a new export over a translated catalog" test "$status" -eq 0
check "keeps the translated one as NAME.po~" cmp -s "$work/keep.po" "$cat/Mission1.fs2.po~"
cp "$work/keep.po" "$cat/Mission1.fs2.po"

# A new version of the sources with one text changed: msgmerge keeps the translation of the
# texts that stayed and marks the changed one fuzzy, which the write-back takes only when asked.
new="$work/new" newcat="$work/newcat"
mkdir "$new" "$newcat"
cp "$src"/* "$new"/
translate "$cat/Mission1.fs2.po" "よくやった。帰還せよ。" "Well done. Return to base."
iconv -f CP932 -t UTF-8 "$src/Mission1.fs2" | sed 's/よくやった。帰還せよ。/よくやった。すぐに帰還せよ。/' |
  iconv -f UTF-8 -t CP932 >"$new/Mission1.fs2"
"$extract" --format pot -o "$newcat" "$new"/Mission1.fs2 >/dev/null
msgmerge --quiet --previous "$cat/Mission1.fs2.po" "$newcat/Mission1.fs2.pot" -o "$newcat/Mission1.fs2.po"
tool=$merge
run --format po -r "$newcat" -o "$out" -y "$new"/Mission1.fs2
check "the merged catalog is written back" test "$status" -eq 0
check "the unchanged text keeps its translation" grep -qF 'XSTR("First mission", 1)' "$out/Mission1.fs2"
check "the changed one stays without --use-fuzzy" \
  test "$(iconv -f CP932 -t UTF-8 "$out/Mission1.fs2" | grep -c すぐに帰還せよ)" -eq 1
check "one fuzzy entry counted" has stdout "あいまい 1 件"
run --format po --use-fuzzy -r "$newcat" -o "$out" -y "$new"/Mission1.fs2
check "with --use-fuzzy it takes the old translation" grep -qF 'XSTR("Well done. Return to base."' "$out/Mission1.fs2"

# A compendium of every catalog fills a new catalog from the texts translated before.
msgcat --use-first -o "$work/memory.po" "$cat"/*.po
msgmerge --quiet --compendium "$work/memory.po" -o "$work/filled.po" /dev/null "$newcat/Mission1.fs2.pot"
run --format po --catalog "$work/filled.po" -o "$out" -y "$new"/Mission1.fs2
check "a catalog filled from the compendium is written back" test "$status" -eq 0
check "with the translations of the memory" grep -qF 'XSTR("First mission", 1)' "$out/Mission1.fs2"
# Harvest: the sources written back before, paired with their originals, give the catalogs
# their translations.
tool=$extract
harvest="$work/harvest"
mkdir "$harvest"
run --format po --translated "$out" -o "$harvest" "$src"/*
check "a harvest from translated sources" test "$status" -eq 0
check "takes their texts as translations" \
  grep -qzF $'msgid "最初の任務"\nmsgstr "First mission"' "$harvest/Mission1.fs2.po"
check "and leaves the untranslated ones empty" test "$(grep -c '^msgstr ""$' "$harvest/Mission1.fs2.po")" -ge 3
sed 's/, 1)/, 9)/' "$out/Mission1.fs2" >"$work/broken.fs2"
mkdir "$work/parted" && cp "$work/broken.fs2" "$work/parted/Mission1.fs2"
run --format po --translated "$work/parted" -o "$harvest" -y "$src"/Mission1.fs2
check "a pair that parts is exit 3" test "$status" -eq 3
check "naming both files" has stderr "$work/parted/Mission1.fs2"
run --format po --translated "$work/nowhere" -o "$harvest" -y "$src"/Mission1.fs2
check "a missing translated source is exit 2" test "$status" -eq 2
run --format pot --translated "$out" -o "$harvest" "$src"/Mission1.fs2
check "--translated with pot is wrong usage" test "$status" -eq 64

# A fault of an entry that several statements share is said once, with the number of places
# its translation would go to, at the offending byte (the escape of a '"'); the summary counts
# every text of the source. A source with 全機… three times, 敵機接近 $h twice, 帰還せよ。 once.
tool=$merge
shared="$work/shared"
mkdir -p "$shared/src" "$shared/cat"
printf '%s\r\n' '#Messages' '$Message: XSTR("全機、編隊を組め。", 1)' '$Message: XSTR("全機、編隊を組め。", 2)' \
  '$Message: XSTR("敵機接近 $h", 3)' '$Message: XSTR("全機、編隊を組め。", 4)' '$Message: XSTR("敵機接近 $h", 5)' \
  '$Message: XSTR("帰還せよ。", 6)' | iconv -f UTF-8 -t CP932 >"$shared/src/m.fs2"
"$extract" --format po -o "$shared/cat" "$shared/src/m.fs2" >/dev/null
cp "$shared/cat/m.fs2.po" "$shared/plain.po"
same_text() {  # same_text ACTUAL EXPECTED: equal, else the difference
  [ "$1" = "$2" ] && return 0
  diff <(printf '%s\n' "$2") <(printf '%s\n' "$1") | sed 's/^/    /'
  return 1
}
# entry_case NAME MSGID MSGSTR STATUS EXPECTED: the catalog with MSGID's msgstr written as MSGSTR
# (none when empty), checked; EXPECTED is the whole output, stderr then stdout, with @ for
# FILE:LINE of the msgstr.
entry_case() {
  local name=$1 id=$2 str=$3 want=$4 expected=$5 po="$shared/cat/m.fs2.po" line
  cp "$shared/plain.po" "$po"
  [ -z "$str" ] || translate "$po" "$id" "$str"
  line=$(($(grep -n -F "msgid \"$id\"" "$po" | cut -d: -f1) + 1))
  run --format po -r "$shared/cat" --check "$shared/src/m.fs2"
  check "$name: exit $want" test "$status" -eq "$want"
  check "$name: the messages" same_text "$(cat "$work/stderr" "$work/stdout")" "${expected//@/$po:$line}"
}
entry_case "untranslated" "帰還せよ。" "" 0 \
  "翻訳済み 0 件、あいまい 0 件、未翻訳 3 件。エラー 0 件、警告 0 件、テキスト 6 個のうち 0 個が変更されています"
entry_case "a quote in a text of one statement" "帰還せよ。" 'Return \"home\"' 3 \
  '@:17: error: テキスト中の"でテキストが終わってしまいます。"は$quoteと書いてください
翻訳済み 1 件、あいまい 0 件、未翻訳 2 件。エラー 1 件、警告 0 件、テキスト 6 個のうち 1 個が変更されています'
entry_case "a quote in a text of three" "全機、編隊を組め。" 'All wings, \"form up\".' 3 \
  '@:21: error: テキスト中の"でテキストが終わってしまいます。"は$quoteと書いてください（この訳が入る 3 か所）
翻訳済み 1 件、あいまい 0 件、未翻訳 2 件。エラー 1 件、警告 0 件、テキスト 6 個のうち 3 個が変更されています'
entry_case "a token lost in a text of two" "敵機接近 \$h" 'Bandits closing' 0 \
  '@:9: warning: 元のテキストにある「$h」が翻訳にありません（この訳が入る 2 か所）
翻訳済み 1 件、あいまい 0 件、未翻訳 2 件。エラー 0 件、警告 1 件、テキスト 6 個のうち 2 個が変更されています'
entry_case "a control character in a text of three" "全機、編隊を組め。" 'All\bwings' 3 \
  '@:12: error: msgid にない制御文字が翻訳にあります（この訳が入る 3 か所）
翻訳済み 1 件、あいまい 0 件、未翻訳 2 件。エラー 1 件、警告 0 件、テキスト 6 個のうち 0 個が変更されています'
finish
