#!/usr/bin/env bash
# A scan of a bare drive root must stop the program before any file is touched: the
# real program shows its message box, and once it is acknowledged ends with code 0.
set -euo pipefail
exe=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUIB_BUILD_ROOT:-$top/build}
[ -f "$build/wineprefix/.quib-ready" ] || "$top/tools/setup.sh" "$build" >&2
canary=$build/wineprefix/drive_c/quib-canary.tmp
echo canary >"$canary"
fail() { echo "FAIL: $*"; exit 1; }

# A Wine server already running for this prefix was started without this display and
# would put the message box nowhere: wait until it has gone (the test runs alone).
WINEPREFIX=$build/wineprefix wineserver -w

out=$(mktemp)
"$top/tools/wine-run.sh" "$exe" 'C:' >"$out" 2>&1 &
program=$!
window=$(timeout 60 xdotool search --sync --name '^QuibCleaner$' | head -n 1) || fail "no message box appeared"
mkdir -p "$build/screenshots"
import -window root "$build/screenshots/path-safety-stop.png" 2>/dev/null || true
xdotool windowactivate --sync "$window" key Return 2>/dev/null || xdotool key --window "$window" Return
code=0
timeout 30 tail --pid="$program" -f /dev/null || fail "the program did not end after the message"
wait "$program" || code=$?
cat "$out"
[ "$code" -eq 0 ] || fail "exit code $code, expected 0"
! grep -q '^listed' "$out" || fail "the scan went on after the safety stop"
[ -f "$canary" ] || fail "a file on the drive root was deleted"
rm -f "$canary" "$out"
echo PASS
