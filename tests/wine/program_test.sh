#!/usr/bin/env bash
# Runs the end-to-end driver of QuibCleaner.exe on the display with-xvfb.sh provides,
# over the sample profile, which is taken away again afterwards.
set -euo pipefail
driver=$1 program=$2 screenshots=$3
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUIB_BUILD_ROOT:-$top/build}
seed=$top/tools/seed-sample-profile.sh
WINEPREFIX=$build/wineprefix wineserver -w
trap '"$seed" --remove; rm -rf "$build/wineprefix/drive_c/QuibE2E"' EXIT
"$seed" >/dev/null
mkdir -p "$screenshots"
"$top/tools/wine-run.sh" "$driver" "$program" "$screenshots"
for shot in "$screenshots"/*.bmp; do [ -e "$shot" ] || continue; convert "$shot" "${shot%.bmp}.png" && rm "$shot"; done
