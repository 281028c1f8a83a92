#!/usr/bin/env bash
# Builds the programs and starts the window tarnex. Without a display it writes the XSTR
# reports of the sample sources into out/ with tarnex-extract instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh core ui
cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DTARNEX_BUILD_TESTS=OFF
cmake --build build/run -j "$(nproc)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/run/tarnex
fi
echo "No display: writing the reports of samples/ with tarnex-extract instead"
mkdir -p out
build/run/tarnex-extract -y -o out samples/*
echo "The reports are in $(pwd)/out"
