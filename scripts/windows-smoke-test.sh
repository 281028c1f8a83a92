#!/usr/bin/env bash
# The smoke test of TARNEX.exe, run by test-windows.sh inside an X server (xvfb-run) with the
# wine settings in the environment: answers the boxes and the folder browser (win32_tests.exe),
# starts the window, checks it from inside Windows (window_probe.exe: icon, place, client size,
# controls, captions, tab order) and from X (the window "TARNEX" and its size), and takes a
# screenshot into BUILD/tarnex-window.png.
# Usage: windows-smoke-test.sh BUILD
set -euo pipefail
out=$1
status=0

# The message boxes and the folder browser answered as a person would, and the window in the
# test's process.
TARNEX_DISPLAY_TESTS=1 timeout 120 "$WINELOADER" "$out/win32_tests.exe" \
  --gtest_filter='MessageBoxTest.*:MainWindowTest.*:FolderChooserTest.*' </dev/null || status=1

"$WINELOADER" "$out/TARNEX.exe" </dev/null &
app=$!

"$WINELOADER" "$out/window_probe.exe" check "$out/TARNEX.exe" </dev/null || status=1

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

"$WINELOADER" "$out/window_probe.exe" close </dev/null || true
if ! timeout 30 tail --pid="$app" -f /dev/null; then
  echo "FAIL TARNEX.exe did not end when its window was closed"
  kill "$app" 2>/dev/null || true
  status=1
fi
exit $status
