#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's private prefix, with the zh_CN
# locale (ANSI code page 936, a Chinese display language; QUIB_WINE_LOCALE=C.UTF-8 gives
# an English one) and a trash folder of its own (QUIB_XDG_DATA_HOME, or one
# in the build folder), so a run can never empty the real user's recycle bin. ctest uses
# it as the cross-compiling emulator.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIB_BUILD_ROOT:-$top/build}
[ -f "$build/wineprefix/.quib-ready" ] || "$top/tools/setup.sh" "$build" >&2
xdg=${QUIB_XDG_DATA_HOME:-$build/xdg}
mkdir -p "$xdg"
# A Wine server that a program starts leaves the moment its last client does (-p0): a
# program started at that moment, as ctest starts one test while another ends, reaches
# it as it goes and fails before it runs ("wine client error: recvmsg"). A server that
# stays a few seconds is started first; while one runs, this start does nothing.
env WINEPREFIX="$build/wineprefix" wineserver -p3 >/dev/null 2>&1 || true
exec env WINEPREFIX="$build/wineprefix" WINEDEBUG="${WINEDEBUG:--all}" XDG_DATA_HOME="$xdg" \
  LOCPATH="$build/locale" LANG="${QUIB_WINE_LOCALE:-zh_CN.UTF-8}" LC_ALL="${QUIB_WINE_LOCALE:-zh_CN.UTF-8}" wine "$@"
