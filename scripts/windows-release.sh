#!/usr/bin/env bash
# Builds the release for Windows users: build/release/TARNEX-VERSION-windows.zip, holding the
# 32-bit TARNEX.exe, tarnex-extract.exe, tarnex-merge.exe and tarnex-ids.exe, README.txt in Japanese (Shift-JIS with CR LF, from
# docs/windows-readme.txt) and the licence files at the root of the tree (LICENSE and
# THIRD-PARTY, those that are there). Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh windows
version=$(sed -n 's/^project(TARNEX VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
build=build/win-i686-release
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DTARNEX_WERROR=ON -DTARNEX_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target TARNEX tarnex-extract tarnex-merge tarnex-ids

name="TARNEX-$version-windows"
stage="build/release/$name"
rm -rf "$stage" "build/release/$name.zip"
mkdir -p "$stage"
cp "$build/TARNEX.exe" "$build/tarnex-extract.exe" "$build/tarnex-merge.exe" "$build/tarnex-ids.exe" \
  "$stage/"
# iconv fails on a character that Shift-JIS lacks, so the README is always readable.
iconv -f UTF-8 -t CP932 docs/windows-readme.txt | sed 's/$/\r/' >"$stage/README.txt"
for licence in LICENSE THIRD-PARTY; do
  if [ -f "$licence" ]; then sed 's/\r*$/\r/' "$licence" >"$stage/$licence.txt"; fi
done
(cd build/release && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "build/release/$name.zip:"
(cd build/release && ls -l "$name")
