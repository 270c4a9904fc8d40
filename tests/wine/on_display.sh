#!/usr/bin/env bash
# Runs a Windows program under Wine on the display with-xvfb.sh provides. A Wine server
# already running for the prefix was started without this display, so it is waited
# out first (the test runs alone).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUIB_BUILD_ROOT:-$top/build}
WINEPREFIX=$build/wineprefix wineserver -w
exec "$top/tools/wine-run.sh" "$@"
