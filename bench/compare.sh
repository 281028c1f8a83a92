#!/usr/bin/env bash
# Times tarnex-extract against cat and grep on generated corpora and prints the ratios, the
# peak memory and the in-process throughput; then the write-backs and the numbering. Usage: bench/compare.sh [RUNS]  (default 7)
# The corpora (about 800 MB) go to BENCH_DIR, by default a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
scripts/install-deps.sh core bench >/dev/null
cmake -S . -B build/bench-release -DCMAKE_BUILD_TYPE=Release -DTARNEX_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench-release -j "$(nproc)" >/dev/null
tool="$(pwd)/build/bench-release/tarnex-extract"
merge="$(pwd)/build/bench-release/tarnex-merge"
ids="$(pwd)/build/bench-release/tarnex-ids"
work=${BENCH_DIR:-$(mktemp -d)}
trap '[ -z "${BENCH_DIR:-}" ] && rm -rf "$work"' EXIT

make_corpus() {  # make_corpus NAME COUNT BYTES
  [ -d "$work/$1" ] && return
  mkdir -p "$work/$1"
  build/bench-release/make_corpus "$work/$1" "$2" "$3" 1
}
seconds() {  # seconds COMMAND...: wall time of one run
  local start end
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
# alternate FIRST SECOND PREPARE_FIRST PREPARE_SECOND: FIRST and SECOND in turn, once untimed
# to warm the page cache, then $runs times each, each after its PREPARE (untimed). The medians
# land in first_us and second_us.
alternate() {
  local a=() b=()
  "$3"; "$1"; "$4"; "$2"
  for _ in $(seq "$runs"); do
    "$3"
    a+=("$(seconds "$1")")
    "$4"
    b+=("$(seconds "$2")")
  done
  first_us=$(printf '%s\n' "${a[@]}" | median)
  second_us=$(printf '%s\n' "${b[@]}" | median)
}
run_cat() { cat "$work/$1"/* >/dev/null; }
run_grep() { LC_ALL=C grep -an XSTR "$work/$1"/* | cat >/dev/null; }
empty_out() { rm -rf "$work/out" && mkdir "$work/out"; }
run_tarnex() { "$tool" -y -o "$work/out" "$work/$1"/* >/dev/null 2>&1; }

compare() {  # compare NAME: median of alternating runs, in microseconds
  local name=$1 c=() g=() t=()
  run_cat "$name"; empty_out; run_tarnex "$name"  # warm the page cache
  for _ in $(seq "$runs"); do
    c+=("$(seconds run_cat "$name")")
    g+=("$(seconds run_grep "$name")")
    empty_out  # the reports go into an empty folder; clearing it is not timed
    t+=("$(seconds run_tarnex "$name")")
  done
  cat_us=$(printf '%s\n' "${c[@]}" | median)
  grep_us=$(printf '%s\n' "${g[@]}" | median)
  tarnex_us=$(printf '%s\n' "${t[@]}" | median)
  awk -v n="$name" -v c="$cat_us" -v g="$grep_us" -v t="$tarnex_us" 'BEGIN {
    printf "%-14s tarnex %8.3f s   cat %8.3f s   grep %8.3f s   tarnex/cat %5.2f   tarnex/grep %5.2f\n",
      n, t / 1e6, c / 1e6, g / 1e6, t / c, t / g }'
}

make_corpus many300k 1001 300000
make_corpus few300k 100 300000
make_corpus huge100m 1 100000000
make_corpus tiny2k 1001 2000

echo "median of $runs alternating runs, page cache warm"
compare many300k
t_many=$tarnex_us
compare few300k
t_few=$tarnex_us
compare huge100m
compare tiny2k
awk -v a="$t_many" -v b="$t_few" 'BEGIN { printf "growth: 1001 x 300 KB takes %.2f x the time of 100 x 300 KB\n", a / b }'

empty_out
/usr/bin/time -o "$work/peak" -f %M "$tool" -y -o "$work/out" "$work/many300k"/* >/dev/null 2>&1
peak_kb=$(tail -1 "$work/peak")
corpus_bytes=$(cat "$work/many300k"/* | wc -c)
awk -v p="$peak_kb" -v c="$corpus_bytes" 'BEGIN {
  printf "peak memory of 1001 x 300 KB: %.1f MiB for %.1f MiB of sources (%.3f x, limit 1.15 x + 32 MiB = %.1f MiB)\n",
    p / 1024, c / 1048576, p * 1024 / c, (1.15 * c + 33554432) / 1048576 }'

build/bench-release/reload_memory "$work/many300k"

# The write-back of the 1001 x 300 KB sources from their unedited reports, against cat of the
# sources and the reports together.
empty_out
"$tool" -y -o "$work/out" "$work/many300k"/* >/dev/null 2>&1
empty_merged() { rm -rf "$work/merged" && mkdir "$work/merged"; }
run_cat_both() { cat "$work/many300k"/* "$work/out"/* >/dev/null; }
run_merge() { "$merge" -y -r "$work/out" -o "$work/merged" "$work/many300k"/* >/dev/null 2>&1; }
alternate run_cat_both run_merge true empty_merged
cat_us=$first_us merge_us=$second_us
empty_merged
/usr/bin/time -o "$work/peak" -f %M "$merge" -y -r "$work/out" -o "$work/merged" "$work/many300k"/* >/dev/null 2>&1
peak_kb=$(tail -1 "$work/peak")
both_bytes=$(cat "$work/many300k"/* "$work/out"/* | wc -c)
awk -v c="$cat_us" -v m="$merge_us" -v p="$peak_kb" -v b="$both_bytes" 'BEGIN {
  printf "write-back of 1001 x 300 KB: tarnex-merge %.3f s   cat of sources and reports %.3f s   merge/cat %.2f\n", m / 1e6, c / 1e6, m / c
  printf "peak memory of the write-back: %.1f MiB for %.1f MiB of sources and reports (%.3f x, limit 1.15 x + 32 MiB = %.1f MiB)\n",
    p / 1024, b / 1048576, p * 1024 / b, (1.15 * b + 33554432) / 1048576 }'

# The numbering of the 1001 x 300 KB sources with every number set to -1, with their #default
# table, against the write-back of their unedited reports.
if [ ! -d "$work/minus1" ]; then
  mkdir "$work/minus1"
  for f in "$work/many300k"/*; do sed -E 's/", [0-9]+\)/", -1)/' "$f" >"$work/minus1/$(basename "$f")"; done
fi
empty_numbered() { rm -rf "$work/numbered" && mkdir "$work/numbered"; }
run_ids() {
  "$ids" -y --default-table "$work/numbered/tstrings_bench-tlc.tbm" -o "$work/numbered" \
    "$work/minus1"/* >/dev/null 2>&1
}
alternate run_merge run_ids empty_merged empty_numbered
merge_us=$first_us ids_us=$second_us
# And against the write-back of reports with every text edited, which, like the numbering,
# changes every statement of every source.
if [ ! -d "$work/edited" ]; then
  mkdir "$work/edited"
  for f in "$work/out"/*; do LC_ALL=C sed 's/XSTR("/XSTR("T/' "$f" >"$work/edited/$(basename "$f")"; done
fi
run_merge_edited() { "$merge" -y -r "$work/edited" -o "$work/merged" "$work/many300k"/* >/dev/null 2>&1; }
alternate run_merge_edited run_ids empty_merged empty_numbered
edited_us=$first_us ids2_us=$second_us
empty_numbered
/usr/bin/time -o "$work/peak" -f %M "$ids" -y --default-table "$work/numbered/tstrings_bench-tlc.tbm" \
  -o "$work/numbered" "$work/minus1"/* >/dev/null 2>&1
peak_kb=$(tail -1 "$work/peak")
awk -v m="$merge_us" -v i="$ids_us" -v p="$peak_kb" -v c="$corpus_bytes" 'BEGIN {
  printf "numbering of 1001 x 300 KB, every number -1: tarnex-ids %.3f s   write-back %.3f s   ids/merge %.2f\n", i / 1e6, m / 1e6, i / m
  printf "peak memory of the numbering: %.1f MiB for %.1f MiB of sources\n", p / 1024, c / 1048576 }'
awk -v e="$edited_us" -v i="$ids2_us" 'BEGIN {
  printf "numbering against the write-back with every text edited: tarnex-ids %.3f s   write-back %.3f s   ids/merge %.2f\n", i / 1e6, e / 1e6, i / e }'

# The catalogs: the PO export of 1001 x 300 KB against the report export, and the PO write-back
# with every entry translated against cat of the sources and the catalogs.
run_po() { "$tool" --format po -y -o "$work/po" "$work/$1"/* >/dev/null 2>&1; }
empty_po() { rm -rf "$work/po" && mkdir "$work/po"; }
report_many() { run_tarnex many300k; }
po_many() { run_po many300k; }
alternate report_many po_many empty_out empty_po
report_us=$first_us po_us=$second_us
awk -v r="$report_us" -v p="$po_us" 'BEGIN {
  printf "PO export of 1001 x 300 KB: %.3f s   report export %.3f s   po/report %.2f\n", p / 1e6, r / 1e6, p / r }'
python3 - "$work/po" <<'PY'
import pathlib, re, sys
# Every entry translated: the msgid with a mark in front, its line breaks kept.
for path in pathlib.Path(sys.argv[1]).glob("*.po"):
    text = path.read_text(encoding="utf-8")
    entries = text.split("\n\n")
    for k, entry in enumerate(entries[1:], 1):
        m = re.search(r'msgid ((?:".*"\n)+)msgstr ""$', entry + "\n", re.M)
        if m:
            entries[k] = entry[:m.start()] + "msgid " + m.group(1) + 'msgstr "T"\n' + m.group(1).rstrip("\n")
    path.write_text("\n\n".join(entries), encoding="utf-8")
PY
run_cat_po() { cat "$work/many300k"/* "$work/po"/* >/dev/null; }
run_merge_po() { "$merge" --format po -y -r "$work/po" -o "$work/merged" "$work/many300k"/* >/dev/null 2>&1; }
alternate run_cat_po run_merge_po true empty_merged
cat_us=$first_us merge_us=$second_us
awk -v c="$cat_us" -v m="$merge_us" 'BEGIN {
  printf "PO write-back of 1001 x 300 KB, every entry translated: tarnex-merge %.3f s   cat of sources and catalogs %.3f s   merge/cat %.2f\n", m / 1e6, c / 1e6, m / c }'

# The translation tables: the #default table of 1001 x 300 KB, and the pack of their translated
# catalogs (a write-back into one table instead of the sources), against the PO export.
run_default() { "$tool" --format tbm -y --catalog "$work/default-tlc.tbm" "$work/many300k"/* >/dev/null 2>&1; }
rm -rf "$work/po_translated" && cp -r "$work/po" "$work/po_translated"
run_pack() { "$merge" --format po -y -r "$work/po_translated" --table "$work/pack-tlc.tbm" --section Bench "$work/many300k"/* >/dev/null 2>&1; }
empty_tables() { rm -f "$work/default-tlc.tbm" "$work/pack-tlc.tbm" "$work/pack-lcl.tbm"; }
alternate po_many run_default empty_po empty_tables
po_us=$first_us default_us=$second_us
alternate po_many run_pack empty_po empty_tables
po2_us=$first_us pack_us=$second_us
awk -v p="$po_us" -v d="$default_us" -v q="$po2_us" -v k="$pack_us" 'BEGIN {
  printf "#default table of 1001 x 300 KB: %.3f s   PO export %.3f s   table/po %.2f\n", d / 1e6, p / 1e6, d / p
  printf "pack of 1001 x 300 KB from their catalogs: %.3f s   PO export %.3f s   pack/po %.2f\n", k / 1e6, q / 1e6, k / q }'

echo "in-process throughput:"
build/bench-release/tarnex_bench --benchmark_min_time=0.5 2>/dev/null | grep BM_
