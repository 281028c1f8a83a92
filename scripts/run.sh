#!/usr/bin/env bash
# Builds the program and runs it: writes the XSTR reports of the sample sources into out/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh core
cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DTARNEX_BUILD_TESTS=OFF
cmake --build build/run -j "$(nproc)"
mkdir -p out
build/run/tarnex-extract -y -o out samples/*
echo "The reports are in $(pwd)/out"
