#!/usr/bin/env bash
# Builds TARNEX for 32-bit Windows (i686, the deliverable) and for 64-bit Windows (x86_64) with
# mingw-w64, every target of the tree, then runs the tests under wine in Xvfb:
# - the 64-bit build under wine64: the core's and the window's tests once under code page 932
#   and once under 1252, and the smoke test of the window (a click through load and export);
# - the 32-bit build under 32-bit wine: the same tests, the smoke test, and tarnex-extract.exe
#   over the real sources (TARNEX_REALDATA), its reports compared byte for byte with the Linux
#   build's, and tarnex-ids.exe over them with every number set to -1, its files compared with
#   the Linux build's; its executables must be linked large-address-aware. Where the kernel starts 32-bit
#   programs itself, the smoke test clicks through every dialog and counts, as the 64-bit one.
#   A kernel that cannot start them runs them under user-mode emulation (qemu-i386, registered
#   with binfmt_misc: root only; without root these runs are skipped with a note on how to
#   enable them). Emulated, every program start costs about a minute, and the click-through
#   is left out (TARNEX_I686_DIALOGS=1 adds it, not counted). Before the 32-bit checks a probe
#   starts wine's own cmd.exe: where even that cannot start (or wineboot left the prefix's
#   32-bit side empty), the environment cannot run them, and they are skipped with a note naming
#   what failed. The last line says whether the 32-bit build was tested.
# Installs what is missing first. The executables end up in build/win-i686 and build/win-x86_64.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh windows windows32
jobs=$(nproc)
common=(-DCMAKE_BUILD_TYPE=Release -DTARNEX_WERROR=ON)

echo "== TARNEX.exe, tarnex-extract.exe and the tests for 32-bit Windows"
# Every target: a fault of the 32-bit ABI (a callback without the system's calling convention)
# shows only in this build.
cmake -S . -B build/win-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake "${common[@]}"
cmake --build build/win-i686 -j "$jobs"
# The 32-bit programs may use 4 GB of addresses on 64-bit Windows: the flag must be in them.
laa_status=0
for exe in build/win-i686/*.exe; do
  # Not grep -q: a grep that stops at the first match ends objdump by SIGPIPE, which pipefail
  # reports as a failure.
  if i686-w64-mingw32-objdump -p "$exe" | grep 'large address aware' >/dev/null; then
    echo "ok   $(basename "$exe") is large-address-aware"
  else
    echo "FAIL $(basename "$exe") is not large-address-aware"
    laa_status=1
  fi
done

echo "== TARNEX.exe and the tests for 64-bit Windows"
out=build/win-x86_64
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake "${common[@]}"
cmake --build "$out" -j "$jobs"

# 32-bit programs: wine's 32-bit loader is a 32-bit Linux program. On a kernel that cannot start
# those, qemu-i386 runs them once binfmt_misc knows it for 32-bit x86 ELF files (the entry that
# Debian's qemu-user-static leaves out on amd64, where such programs usually run natively).
wine32=/usr/lib/wine/wine
binfmt=/proc/sys/fs/binfmt_misc
qemu_i386=':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F'
runs_32bit() { "$wine32" --version >/dev/null 2>&1; }
# True when 32-bit programs go to qemu-i386: the entry an earlier run registered stays for as
# long as the kernel runs, and a later run must not take the emulation for the native loader.
emulated_32bit() { [ -r "$binfmt/qemu-i386" ] && [ "$(head -n 1 "$binfmt/qemu-i386")" = enabled ]; }
enable_32bit() {
  runs_32bit && return 0
  [ "$(id -u)" -eq 0 ] && [ -x /usr/bin/qemu-i386-static ] && [ -d "$binfmt" ] || return 1
  [ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt" || return 1
  if [ -e "$binfmt/qemu-i386" ]; then
    echo 1 >"$binfmt/qemu-i386" || return 1
  else
    printf '%s' "$qemu_i386" >"$binfmt/register" || return 1
  fi
  runs_32bit
}
if runs_32bit && ! emulated_32bit; then
  i686_runs=yes i686_mode=native
  echo "32-bit: native"
elif enable_32bit; then
  i686_runs=yes i686_mode=emulated
  echo "32-bit: emulated, click-through not counted"
  # Wine maps pages of its own at fixed addresses (the shared user data at 0x7ffe0000); in the
  # guest's address space that qemu-i386 gives by default the mapping can fail, and the 32-bit
  # side of a new prefix is then left empty. Reserved whole, the space has room for them. The
  # wineboot below needs it too: it starts the prefix's 32-bit programs.
  export QEMU_RESERVED_VA=0xffff0000
else
  i686_runs=no
  echo "NOTE: the 32-bit build's tests are skipped: this system does not start 32-bit programs."
  echo "      As root, this script enables them itself; or, as root, once per boot:"
  echo "        mount -t binfmt_misc binfmt_misc $binfmt   # unless mounted"
  echo "        printf '%s' '$qemu_i386' >$binfmt/register"
fi

# A fresh wine prefix of the build's own; nothing may wait for a display or an answer. The
# 32-bit programs run in it too (wineboot sets up its 32-bit side when they can run).
export WINEPREFIX="$PWD/$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINELOADER=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
trap '"$wineserver" -k 2>/dev/null || true' EXIT
rm -rf "$WINEPREFIX"
winepath_of() { echo "Z:$(realpath "$1" | tr / '\\')"; }
echo "== a wine prefix"
# A timeout or a failure of wineboot leaves a prefix without its system folders, which every
# later start would stumble over: each side is checked (the 32-bit one where 32-bit programs run).
wineboot_status=0
LANG=C.UTF-8 timeout 900 "$WINELOADER" wineboot -i </dev/null >"$out/wineboot.log" 2>&1 ||
  wineboot_status=$?
"$wineserver" -w
prefix_side() { [ -n "$(ls -A "$WINEPREFIX/drive_c/windows/$1" 2>/dev/null)" ]; }
if ! prefix_side system32; then
  echo "FAIL the wine prefix was not made (wineboot ended with $wineboot_status):"
  tail -n 20 "$out/wineboot.log"
  exit 1
fi
[ "$wineboot_status" -eq 0 ] ||
  echo "NOTE: wineboot ended with $wineboot_status ($out/wineboot.log), the prefix's 64-bit side is there"
if [ "$i686_runs" = yes ] && ! prefix_side syswow64; then
  echo "NOTE: the 32-bit side of the wine prefix was not made (wineboot ended with" \
    "$wineboot_status; $out/wineboot.log): the 32-bit build's tests cannot start"
  i686_note="wineboot left $WINEPREFIX/drive_c/windows/syswow64 empty"
fi
# Wine has no "ＭＳ Ｐゴシック"; IPAPGothic has its metrics, so the window is drawn as designed.
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
  '"ＭＳ Ｐゴシック"="IPAPGothic"' '"MS PGothic"="IPAPGothic"' |
  iconv -f UTF-8 -t UTF-16 >"$out/fonts.reg"
LANG=C.UTF-8 timeout 60 "$WINELOADER" regedit /S "$(winepath_of "$out/fonts.reg")" </dev/null >/dev/null 2>&1
"$wineserver" -w

realdata="$PWD/../shared/realdata"
[ -d "$realdata" ] && export TARNEX_REALDATA="$realdata"
status=$laa_status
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

# The last line says whether the 32-bit build was tested, and why not.
untested() {
  echo "== the 32-bit build was NOT tested: $1"
  exit $status
}
[ "$i686_runs" = yes ] || untested "this system does not start 32-bit programs (see the note above)"
i686=build/win-i686
if [ "$i686_mode" = native ]; then
  echo "== the 32-bit build under 32-bit wine (32-bit: native)"
else
  echo "== the 32-bit build under 32-bit wine (32-bit: emulated, a minute per program start)"
fi
started=$SECONDS
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w

# 32-bit programs start through wine32_run SECONDS LOG PROGRAM ARGS..., their output into LOG.
# Under the emulation wine's loader now and then cannot set up a process (it says so before any
# program of ours runs); such a start is the environment's and is made once more. Every other
# failure is the program's. The loader's errors of its address space are let through for that.
# Prints the loader's first such error of LOG, if any.
wine32_start_failed() {
  grep -m 1 -e 'failed to map the shared user data' -e 'could not load kernel32.dll' \
    -e 'could not load ntdll.so' "$1"
}
wine32_run() {
  local limit=$1 log=$2 rc attempt failed
  shift 2
  for attempt in 1 2; do
    rc=0
    WINELOADER=$wine32 WINEDEBUG=-all,err+virtual timeout "$limit" "$wine32" "$@" </dev/null \
      >"$log" 2>&1 || rc=$?
    [ "$rc" -ne 0 ] && [ "$attempt" = 1 ] && [ "$i686_mode" = emulated ] || break
    failed=$(wine32_start_failed "$log") || break
    echo "NOTE: 32-bit wine could not start $(basename "$1") under the emulation; once more: $failed"
  done
  return $rc
}

# The probe: a trivial program of wine's own, started as the checks start theirs. Where even it
# cannot start, the environment cannot run 32-bit Windows programs, and the checks would only
# report that: one note says so and they are skipped. Once it has started, every check counts.
logs="$i686/logs"
rm -rf "$logs"
mkdir -p "$logs"
echo "== the probe: 32-bit wine starts its own cmd.exe"
probe_started=$SECONDS
if [ -z "${i686_note:-}" ]; then
  probe_status=0
  wine32_run 900 "$logs/probe.log" cmd /c exit 0 || probe_status=$?
  [ "$probe_status" -eq 0 ] ||
    i686_note="$wine32 cmd /c exit 0 ended with $probe_status: $(tail -n 1 "$logs/probe.log")"
fi
if [ -n "${i686_note:-}" ]; then
  emulator=native
  [ "$i686_mode" = emulated ] && emulator="$(/usr/bin/qemu-i386-static --version | head -n 1)"
  echo "NOTE: the 32-bit build's tests are skipped: 32-bit wine cannot start a program here."
  echo "      what failed: $i686_note"
  echo "      kernel $(uname -r); 32-bit programs: $emulator${QEMU_RESERVED_VA:+, QEMU_RESERVED_VA=$QEMU_RESERVED_VA}"
  echo "      shown by: WINEPREFIX=$WINEPREFIX WINELOADER=$wine32 $wine32 cmd /c exit 0"
  untested "32-bit wine cannot start a program on this system (the note above)"
fi
echo "ok   the probe started in $((SECONDS - probe_started)) s"
# Two programs at a time, each into a log of its own, shown when both are done.
run_pair() {  # run_pair NAME CODEPAGE:LOCALE NAME CODEPAGE:LOCALE
  local pids=() names=() run
  while [ $# -gt 0 ]; do
    run=$2
    LANG=${run#*:} LC_ALL=${run#*:} TARNEX_EXPECTED_ACP=${run%%:*} \
      GTEST_FILTER="${i686_filter:-*}" wine32_run 1200 "$logs/$1-${run%%:*}.log" "$i686/$1.exe" &
    pids+=($!) names+=("$1-${run%%:*}")
    shift 2
  done
  for i in "${!pids[@]}"; do
    echo "== ${names[$i]} (32-bit)"
    if wait "${pids[$i]}"; then cat "$logs/${names[$i]}.log"; else
      cat "$logs/${names[$i]}.log"
      echo "FAIL ${names[$i]} (32-bit)"
      status=1
    fi
  done
}
# Under qemu-user this test ends the 32-bit wine program (an illegal instruction once items fail
# on several of its threads). The Windows programs work on one thread (the Win32 platform's
# Platform::Threads() is 1), so the test of the threads themselves is left to the native
# 32-bit and the 64-bit runs.
i686_filter='*'
if [ "$i686_mode" = emulated ]; then
  i686_filter='-ParallelForTest.EachItemOnceAndTheFirstFailureInOrder'
  echo "NOTE: $i686_filter under the emulation: it ends the 32-bit program there"
fi
run_pair core_tests 932:ja_JP.UTF-8 core_tests 1252:en_US.UTF-8
i686_filter='*'
run_pair win32_tests 932:ja_JP.UTF-8 win32_tests 1252:en_US.UTF-8

if [ -n "${TARNEX_REALDATA:-}" ]; then
  echo "== tarnex-extract.exe (32-bit) over the real sources, compared with the Linux build"
  linux_extract=build/ci/tarnex-extract
  if [ ! -x "$linux_extract" ]; then
    cmake -S . -B build/ci -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEX_WERROR=ON >/dev/null
    cmake --build build/ci -j "$jobs" --target tarnex-extract >/dev/null
  fi
  # Every source under a name of its own (several share one), so that one batch of each build
  # writes every report; the number keeps the order, an ASCII name keeps the bytes alike.
  check="$i686/realdata-check"
  rm -rf "$check"
  mkdir -p "$check/sources" "$check/linux" "$check/windows"
  n=0
  while IFS= read -r -d '' source; do
    n=$((n + 1))
    name=$(basename "$source")
    if printf '%s' "$name" | LC_ALL=C grep -q '[^ -~]'; then name="source.${name##*.}"; fi
    ln -s "$source" "$check/sources/$(printf '%03d' "$n")-$name"
  done < <(find "$TARNEX_REALDATA" -type f ! -name MANIFEST.tsv -print0 | sort -z)
  (cd "$check/sources" && ls) >"$check/list"
  mapfile -t sources <"$check/list"
  linux_status=0 windows_status=0 here=$PWD
  (cd "$check/sources" && "$here/$linux_extract" -y -o ../linux -- "${sources[@]}") \
    >"$check/linux.out" 2>&1 || linux_status=$?
  (cd "$check/sources" && LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine32_run 1200 \
    "$here/$check/windows.out" "$here/$i686/tarnex-extract.exe" -y -o ..\\windows -- \
    "${sources[@]}") || windows_status=$?
  tail -n 3 "$check/windows.out"
  reports=$(ls "$check/linux" | wc -l)
  if [ "$linux_status" -ne "$windows_status" ]; then
    echo "FAIL tarnex-extract.exe ended with $windows_status, the Linux build with $linux_status"
    status=1
  elif [ "$reports" -ne "${#sources[@]}" ] || ! diff -r "$check/linux" "$check/windows" >/dev/null; then
    diff -rq "$check/linux" "$check/windows" | head -n 20
    echo "FAIL tarnex-extract.exe: the reports differ from the Linux build's"
    status=1
  else
    echo "ok   ${#sources[@]} sources: the 32-bit reports are the Linux build's, byte for byte"
  fi

  echo "== tarnex-merge.exe (32-bit): the unedited reports written back give the sources"
  mkdir -p "$check/merged"
  merge_status=0
  (cd "$check/sources" && LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine32_run 1200 \
    "$here/$check/merge.out" "$here/$i686/tarnex-merge.exe" -y -r ..\\windows -o ..\\merged \
    -- "${sources[@]}") || merge_status=$?
  tail -n 2 "$check/merge.out"
  differ=0
  for source in "${sources[@]}"; do
    cmp -s "$check/sources/$source" "$check/merged/$source" || differ=$((differ + 1))
  done
  if [ "$merge_status" -ne 0 ] || [ "$differ" -ne 0 ]; then
    echo "FAIL tarnex-merge.exe ended with $merge_status; $differ of ${#sources[@]} sources differ"
    status=1
  else
    echo "ok   ${#sources[@]} sources written back byte for byte"
  fi

  echo "== tarnex-ids.exe (32-bit) over the real sources with every number -1, against the Linux build"
  linux_ids=build/ci/tarnex-ids
  [ -x "$linux_ids" ] || cmake --build build/ci -j "$jobs" --target tarnex-ids >/dev/null
  mkdir -p "$check/minus1" "$check/ids-linux" "$check/ids-windows"
  for source in "${sources[@]}"; do
    sed -E 's/", *[0-9]+ *\)/", -1)/g' "$check/sources/$source" >"$check/minus1/$source"
  done
  linux_status=0 windows_status=0
  (cd "$check/minus1" && "$here/$linux_ids" -y --default-table ../ids-linux/tstrings_check-tlc.tbm \
    -o ../ids-linux -- "${sources[@]}") >"$check/ids-linux.out" 2>&1 || linux_status=$?
  (cd "$check/minus1" && LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine32_run 1200 \
    "$here/$check/ids-windows.out" "$here/$i686/tarnex-ids.exe" -y \
    --default-table ..\\ids-windows\\tstrings_check-tlc.tbm -o ..\\ids-windows -- \
    "${sources[@]}") || windows_status=$?
  tail -n 2 "$check/ids-windows.out"
  if [ "$linux_status" -ne 0 ] || [ "$windows_status" -ne 0 ]; then
    echo "FAIL tarnex-ids.exe ended with $windows_status, the Linux build with $linux_status"
    status=1
  elif ! diff -r "$check/ids-linux" "$check/ids-windows" >/dev/null; then
    diff -rq "$check/ids-linux" "$check/ids-windows" | head -n 20
    echo "FAIL tarnex-ids.exe: the numbered sources or their table differ from the Linux build's"
    status=1
  else
    echo "ok   ${#sources[@]} sources numbered as the Linux build numbers them, table and all"
  fi

  # The catalogs: under code page 932 those of tarnex-extract.exe are the Linux build's but for
  # the revision date; under 1252 (the sources then read as 1252 text) msgfmt takes them; under
  # both, untranslated catalogs written back by tarnex-merge.exe give the sources.
  linux_po="$check/linux-po"
  mkdir -p "$linux_po"
  (cd "$check/sources" && "$here/$linux_extract" --format po -y -o ../linux-po -- "${sources[@]}") \
    >/dev/null 2>&1 || true
  undated() { grep -v '^"PO-Revision-Date: ' "$1"; }
  for run in 932:ja_JP.UTF-8 1252:en_US.UTF-8; do
    codepage=${run%%:*} locale=${run#*:}
    echo "== tarnex-extract.exe and tarnex-merge.exe --format po (32-bit, code page $codepage)"
    po="$check/po-$codepage" back="$check/merged-po-$codepage"
    mkdir -p "$po" "$back"
    po_status=0 back_status=0
    (cd "$check/sources" && LANG=$locale LC_ALL=$locale wine32_run 1200 "$here/$check/po-$codepage.out" \
      "$here/$i686/tarnex-extract.exe" --format po -y -o "..\\po-$codepage" -- "${sources[@]}") ||
      po_status=$?
    (cd "$check/sources" && LANG=$locale LC_ALL=$locale wine32_run 1200 \
      "$here/$check/merged-po-$codepage.out" "$here/$i686/tarnex-merge.exe" --format po -y \
      -r "..\\po-$codepage" -o "..\\merged-po-$codepage" -- "${sources[@]}") || back_status=$?
    differ=0 unlike=0 refused=0
    for source in "${sources[@]}"; do
      cmp -s "$check/sources/$source" "$back/$source" || differ=$((differ + 1))
      if [ ! -f "$po/$source.po" ]; then
        unlike=$((unlike + 1))
      elif [ "$codepage" = 932 ]; then
        cmp -s <(undated "$linux_po/$source.po") <(undated "$po/$source.po") || unlike=$((unlike + 1))
      elif command -v msgfmt >/dev/null; then
        msgfmt --check -o /dev/null "$po/$source.po" 2>/dev/null || refused=$((refused + 1))
      fi
    done
    if [ "$po_status" -ne 0 ] || [ "$back_status" -ne 0 ] || [ $((differ + unlike + refused)) -ne 0 ]; then
      tail -n 3 "$check/po-$codepage.out" "$check/merged-po-$codepage.out"
      echo "FAIL the catalogs under code page $codepage: exports ended with $po_status, write-back with $back_status; $differ sources differ, $unlike catalogs differ from the Linux build's, msgfmt refused $refused"
      status=1
    else
      echo "ok   ${#sources[@]} sources through their catalogs and back, byte for byte"
    fi
  done
fi

echo "== the 32-bit window in Xvfb"
# Where the kernel runs 32-bit programs, the click-through counts as the 64-bit one does. Under
# the emulation, 32-bit wine loses its way once a second thread of a program calls into it
# (the open-file dialog and the folder browser start such threads; the tests' answering
# threads are such threads): the dialogs hang or the program dies. So there the window is
# checked, shot and closed; TARNEX_I686_DIALOGS=1 adds the dialogs (the click-through, the
# boxes' tests), reported but not counted.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
smoke_limit=1800  # seconds; a native run takes about one minute
[ "$i686_mode" = native ] && smoke_limit=600
smoke() {
  LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 TARNEX_EXPECTED_ACP=932 WINELOADER=$wine32 timeout "$smoke_limit" \
    xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" scripts/windows-smoke-test.sh "$i686" "$@" \
    </dev/null
}
if [ "$i686_mode" = native ]; then
  echo "32-bit: native, the click-through counts"
  smoke || { echo "FAIL the 32-bit click-through"; status=1; }
elif [ "${TARNEX_I686_DIALOGS:-0}" = 1 ]; then
  echo "32-bit: emulated, click-through not counted"
  smoke || echo "NOTE: the 32-bit dialogs failed under the emulation (not counted)"
else
  echo "32-bit: emulated, click-through not counted (TARNEX_I686_DIALOGS=1 runs it)"
  smoke --window-only || status=1
fi
echo "== the 32-bit build was tested ($i686_mode): the 32-bit runs took $((SECONDS - started)) s"
exit $status
