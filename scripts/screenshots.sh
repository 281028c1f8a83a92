#!/usr/bin/env bash
# Starts the window program on a virtual X server and saves PNG pictures of the main window,
# the file chooser, the output folder chooser and the overwrite question.
# Usage: scripts/screenshots.sh [BUILD_DIR [OUT_DIR]]   (defaults: build, build/screenshots)
set -euo pipefail
[ -n "${TARNEX_SCREENSHOT_TRACE:-}" ] && set -x
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build}")"
mkdir -p "${2:-build/screenshots}"
out="$(realpath "${2:-build/screenshots}")"

if [ -z "${TARNEX_SCREENSHOT_X:-}" ]; then
  exec env TARNEX_SCREENSHOT_X=1 xvfb-run -a -s "-screen 0 1600x900x24" "$0" "$build" "$out"
fi

work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
printf '#Mission Info\r\n$Name: XSTR("Operation Hinode", 1)\r\n$Notes: none\r\n' > Mission1.fs2
printf 'an earlier report\r\n' > Mission1.fs2_XSTR.txt

# Qt's own dialogs, so that the pictures show what the program shows everywhere.
TARNEX_QT_DIALOGS=1 QT_QPA_PLATFORMTHEME= "$build/tarnex" &
pid=$!

# Waits for a window whose title is exactly $1 and prints its id.
window() { timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1; }
# Saves the window titled $1 as $2 once its contents have settled; prints the window's id.
shoot() {
  window "$1" >/dev/null
  sleep 1
  local id
  id=$(window "$1")
  import -window "$id" "$out/$2"
  echo "saved $out/$2" >&2
  echo "$id"
}

# Keys go through XTEST to the focused window: events sent straight to a window (XSendEvent)
# can reach Qt a second time, in the dialog that opens next.
keys() { xdotool windowfocus --sync "$1"; shift; xdotool "$@"; }

form=$(shoot TARNEX main-window.png)

# Load Mission1.fs2: the chooser opens in the current folder.
xdotool mousemove --window "$form" 176 20 click 1
chooser=$(shoot '(Open|開く)' file-chooser.png)
sleep 1
keys "$chooser" type --delay 20 Mission1.fs2
keys "$chooser" key Return
sleep 1

# Write out: the folder chooser opens on the current folder.
xdotool mousemove --window "$form" 176 51 click 1
folder=$(shoot 'フォルダの参照' folder-chooser.png)
keys "$folder" key Return

# The report exists already: the overwrite question.
question=$(shoot '確認' overwrite-question.png)
keys "$question" key Escape

stopped=$(window "$(basename "$build/tarnex")")
keys "$stopped" key Return
sleep 0.5
xdotool mousemove --window "$form" 301 113 click 1
wait "$pid"
