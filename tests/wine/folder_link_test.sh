#!/usr/bin/env bash
# A folder link inside a folder being cleaned must neither be followed nor removed:
# under Wine a Unix symbolic link to a folder is what a junction is on Windows. Nor may
# a name that is no plain name lead out of the folder: Wine hands Linux names such as
# "..\sentinel" back as they are. The one-click run must delete the junk beside them
# and leave the link's target and the sentinel folder whole.
set -euo pipefail
exe=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUIB_BUILD_ROOT:-$top/build}
[ -f "$build/wineprefix/.quib-ready" ] || "$top/tools/setup.sh" "$build" >&2
work=$build/wineprefix/drive_c/quib-link-test
rm -rf "$work"
mkdir -p "$work/scan/sub" "$work/victim/inner" "$work/sentinel"
echo keep >"$work/victim/keep.txt"
echo keep >"$work/victim/inner/keep.txt"
echo keep >"$work/sentinel/keep.txt"
echo keep >"$work/sentinel/keep2.txt"
# Joined to the scanned folder, these names are C:\quib-link-test\sentinel and its file.
mkdir "$work/scan/..\\sentinel"
echo junk >"$work/scan/..\\sentinel\\keep2.txt"
echo junk >"$work/scan/junk.tmp"
echo junk >"$work/scan/sub/junk.tmp"
ln -s ../victim "$work/scan/link"
ln -s ../../victim "$work/scan/sub/deeper"

output=$("$top/tools/wine-run.sh" "$exe" 'C:\quib-link-test\scan')
echo "$output"
fail() { echo "FAIL: $*"; exit 1; }
grep -q '^listed 3 deleted 2' <<<"$output" || fail "expected the two junk files and their folder listed, the files deleted"
[ -f "$work/victim/keep.txt" ] && [ -f "$work/victim/inner/keep.txt" ] || fail "the link's target lost files"
[ -L "$work/scan/link" ] && [ -L "$work/scan/sub/deeper" ] || fail "a link was removed"
[ -f "$work/sentinel/keep.txt" ] && [ -f "$work/sentinel/keep2.txt" ] || fail "a name led out of the folder"
[ ! -e "$work/scan/junk.tmp" ] && [ ! -e "$work/scan/sub/junk.tmp" ] || fail "junk beside the links survived"
rm -rf "$work"
echo PASS
