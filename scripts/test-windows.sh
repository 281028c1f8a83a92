#!/usr/bin/env bash
# Builds TARNEX.exe for 32-bit Windows (i686, the deliverable) and for 64-bit Windows (x86_64)
# with mingw-w64, then runs the 64-bit twin's tests under wine64: the core's and the window's
# tests once under code page 932 and once under 1252, and the smoke test of the window in Xvfb.
# (32-bit programs cannot run on this kernel, so the i686 build is built only.)
# Installs what is missing first. The executables end up in build/win-i686 and build/win-x86_64.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh windows
jobs=$(nproc)
common=(-DCMAKE_BUILD_TYPE=Release -DTARNEX_WERROR=ON)

echo "== TARNEX.exe, tarnex-extract.exe and the tests for 32-bit Windows"
# Every target: a fault of the 32-bit ABI (a callback without the system's calling convention)
# shows only in this build.
cmake -S . -B build/win-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake "${common[@]}"
cmake --build build/win-i686 -j "$jobs"

echo "== TARNEX.exe and the tests for 64-bit Windows"
out=build/win-x86_64
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake "${common[@]}"
cmake --build "$out" -j "$jobs"

# A fresh wine prefix of the build's own; nothing may wait for a display or an answer.
export WINEPREFIX="$PWD/$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINELOADER=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
trap '"$wineserver" -k 2>/dev/null || true' EXIT
rm -rf "$WINEPREFIX"
winepath_of() { echo "Z:$(realpath "$1" | tr / '\\')"; }
echo "== a wine prefix"
LANG=C.UTF-8 timeout 300 "$WINELOADER" wineboot -i </dev/null >/dev/null 2>&1
"$wineserver" -w
# Wine has no "ＭＳ Ｐゴシック"; IPAPGothic has its metrics, so the window is drawn as designed.
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
  '"ＭＳ Ｐゴシック"="IPAPGothic"' '"MS PGothic"="IPAPGothic"' |
  iconv -f UTF-8 -t UTF-16 >"$out/fonts.reg"
LANG=C.UTF-8 timeout 60 "$WINELOADER" regedit /S "$(winepath_of "$out/fonts.reg")" </dev/null >/dev/null 2>&1
"$wineserver" -w

realdata="$PWD/../shared/realdata"
[ -d "$realdata" ] && export TARNEX_REALDATA="$realdata"
status=0
for run in 932:ja_JP.UTF-8 1252:en_US.UTF-8; do
  codepage=${run%%:*} locale=${run#*:}
  for test in core_tests win32_tests; do
    echo "== $test under code page $codepage ($locale)"
    if ! LANG=$locale LC_ALL=$locale TARNEX_EXPECTED_ACP=$codepage \
        timeout 600 "$WINELOADER" "$out/$test.exe" </dev/null; then
      status=1
    fi
  done
done

echo "== the window in Xvfb"
# A wine session started without a display would keep windows off the X server: end it first.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 TARNEX_EXPECTED_ACP=932 timeout 300 \
  xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" scripts/windows-smoke-test.sh "$out" \
  </dev/null || status=1
exit $status
