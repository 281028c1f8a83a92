#!/usr/bin/env bash
# A manual check, too big for CI: writes a source of about SIZE_MB megabytes (default 1024) of
# mission-like lines with an XSTR statement every few lines, runs tarnex-extract on it and shows
# the time, the peak memory and the report's size and end.
# Usage: scripts/big_source.sh [SIZE_MB] [TARNEX_EXTRACT]
set -euo pipefail
cd "$(dirname "$0")/.."
size_mb=${1:-1024}
tool=${2:-build/tarnex-extract}
[ -x "$tool" ] || { echo "build tarnex-extract first (or give its path)"; exit 64; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One block of about 1 MB, repeated.
block="$work/block"
for i in $(seq 1 4000); do
  printf '$Name: XSTR("Message %d (GTA)\r\ngoes on", %d)\r\n; a comment line\r\n$Ship: GTF Ulysses\r\n' "$i" "$i"
done >"$block"
block_bytes=$(( $(stat -c %s "$block") ))
count=$(( size_mb * 1024 * 1024 / block_bytes + 1 ))
for _ in $(seq 1 "$count"); do cat "$block"; done >"$work/big.fs2"
echo "source: $(stat -c %s "$work/big.fs2") bytes"

mkdir "$work/out"
/usr/bin/time -f "time %e s, peak memory %M KB" "$tool" -o "$work/out" "$work/big.fs2"
report="$work/out/big.fs2_XSTR.txt"
echo "report: $(stat -c %s "$report") bytes, $(grep -c 'XSTR(' "$report") statement lines"
tail -c 40 "$report" | od -c | tail -3
