#!/usr/bin/env bash
# The smoke test of TARNEX.exe, run by test-windows.sh inside an X server (xvfb-run) with the
# wine settings in the environment (WINELOADER: wine64 for the 64-bit build, wine for the
# 32-bit one): answers the boxes and the folder browser (win32_tests.exe), starts the window in
# a folder holding copies of the samples, checks it from inside Windows (window_probe.exe: icon,
# place, client size, controls, captions, tab order), clicks through a load of the samples and
# an export into that folder, a second export that overwrites them (the question), the
# write-back from the context menu into the folder's merged/ (refused for a damaged report,
# with the error box and nothing written; then complete), compares the reports with the
# expected ones and the written-back files with the samples byte for byte, checks
# the window from X (the window "TARNEX" and its size), takes a screenshot into
# BUILD/tarnex-window.png and closes the window. With --window-only, no dialog is opened: the
# window is checked, shot and closed (for a wine that cannot run the dialogs reliably).
# Usage: windows-smoke-test.sh BUILD [--window-only]
set -euo pipefail
trap '' PIPE  # a probe that is gone already fails the write, not the script
out=$1
dialogs=yes
[ "${2:-}" = --window-only ] && dialogs=no
root=$(cd "$(dirname "$0")/.." && pwd)
status=0

# The message boxes and the folder browser answered as a person would, and the window in the
# test's process.
if [ $dialogs = yes ]; then
  TARNEX_DISPLAY_TESTS=1 timeout 600 "$WINELOADER" "$out/win32_tests.exe" \
    --gtest_filter='MessageBoxTest.*:MainWindowTest.*:FolderChooserTest.*' </dev/null || status=1
fi

# The folder lies on the prefix's drive C:, as a user's would.
work="$WINEPREFIX/drive_c/tarnex-smoke"
rm -rf "$work"
mkdir -p "$work"
cp "$root"/samples/* "$work/"
names=()
if [ $dialogs = yes ]; then
  for sample in "$root"/samples/*; do names+=("$(basename "$sample")"); done
  mkdir "$work/merged"  # where the write-back writes, its only subfolder
fi
program=$(realpath "$out/TARNEX.exe")
(cd "$work" && exec "$WINELOADER" "$program" </dev/null) &
app=$!

# The probe checks, loads and exports, says "ready", and closes the window at a line on its
# standard input: the screenshot comes in between.
go="$out/probe-go"
rm -f "$go"
mkfifo "$go"
"$WINELOADER" "$out/window_probe.exe" check --then-close "$program" ${names[0]:+'C:\tarnex-smoke'} \
  "${names[@]}" <"$go" >"$out/probe.log" 2>&1 &
probe=$!
exec 3>"$go"
until grep -q '^ready' "$out/probe.log" 2>/dev/null || ! kill -0 "$probe" 2>/dev/null; do
  sleep 1
done
cat "$out/probe.log"

for name in "${names[@]}"; do
  if cmp "$root/tests/cli/expected/${name}_XSTR.txt" "$work/${name}_XSTR.txt"; then
    echo "ok   the report ${name}_XSTR.txt is the expected one"
  else
    echo "FAIL the report ${name}_XSTR.txt"
    status=1
  fi
  if cmp "$root/samples/$name" "$work/merged/$name"; then
    echo "ok   $name written back from its report is the sample"
  else
    echo "FAIL $name written back"
    status=1
  fi
done

# The X window of the same name: its size is the whole window, the client area and the frame.
xid=""
for _ in $(seq 100); do
  xid=$(xdotool search --onlyvisible --name '^TARNEX$' 2>/dev/null | head -n 1) && [ -n "$xid" ] && break
  sleep 0.1
done
if [ -z "$xid" ]; then
  echo "FAIL no X window named TARNEX"
  status=1
else
  read -r width height < <(xwininfo -id "$xid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  echo "X window $xid: $width x $height"
  if [ "$width" -lt 352 ] || [ "$height" -lt 136 ]; then
    echo "FAIL the X window is smaller than the client area"
    status=1
  fi
  sleep 1  # let the last paint reach the screen
  import -window root "$out/tarnex-window.png"
  echo "screenshot: $out/tarnex-window.png"
fi

echo >&3 || true
exec 3>&-
wait "$probe" || status=1
sed -n '/^ready/,$p' "$out/probe.log" | tail -n +2
rm -f "$go"
if ! timeout 60 tail --pid="$app" -f /dev/null; then
  echo "FAIL TARNEX.exe did not end when its window was closed"
  kill "$app" 2>/dev/null || true
  status=1
fi
exit $status
