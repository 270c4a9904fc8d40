#!/usr/bin/env bash
# Cleaning a folder must delete nothing outside it, under Wine, where a Unix symbolic
# link to a folder is what a junction is on Windows, a file link is not even flagged as
# a link, and Linux names such as "..\sentinel" come back as they are.
#  1. A one-click run over a folder holding folder links, a file link and such names
#     deletes the junk beside them and leaves every target whole.
#  2. A scan, then entries swapped for links while the list waits to be cleaned (a
#     listed file, a listed empty folder, and a folder on a listed path): the clean
#     skips and logs each changed entry and deletes the rest.
#  3. Entries Win32 paths cannot name (a file 490 characters deep, "aux.txt", "nul",
#     "com1.log", names ending in a dot or a space) are deleted like any other, and a
#     file in a folder that refuses deletion (chattr +i) is neither counted nor logged
#     as deleted.
set -euo pipefail
exe=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUIB_BUILD_ROOT:-$top/build}
[ -f "$build/wineprefix/.quib-ready" ] || "$top/tools/setup.sh" "$build" >&2
work=$build/wineprefix/drive_c/quib-link-test
log=$(dirname "$exe")/QuibDeleteFile
fail() { echo "FAIL: $*"; exit 1; }
# The cleaning log is in the ANSI code page (GBK); its skip lines, in UTF-8.
skipped() { iconv -f GBK -t UTF-8 "$log" | grep -F -- "-已跳过(扫描后被改变)-" | sed 's/\r$//' | sort || true; }

echo "--- one-click run"
rm -rf "$work" "$log"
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
ln -s ../sentinel/keep.txt "$work/scan/file-link.tmp"

output=$("$top/tools/wine-run.sh" "$exe" 'C:\quib-link-test\scan' | tr -d '\r')
echo "$output"
# Listed: the two junk files, the file link (Wine does not flag it) and the folder "sub";
# deleted: the junk files ("sub" still holds its link).
grep -q '^listed 4 deleted 2$' <<<"$output" || fail "expected 4 entries listed and the 2 junk files deleted"
[ -f "$work/victim/keep.txt" ] && [ -f "$work/victim/inner/keep.txt" ] || fail "the link's target lost files"
[ -L "$work/scan/link" ] && [ -L "$work/scan/sub/deeper" ] && [ -L "$work/scan/file-link.tmp" ] ||
  fail "a link was removed"
[ -f "$work/sentinel/keep.txt" ] && [ -f "$work/sentinel/keep2.txt" ] || fail "a name or a file link led out of the folder"
[ ! -e "$work/scan/junk.tmp" ] && [ ! -e "$work/scan/sub/junk.tmp" ] || fail "junk beside the links survived"
[ "$(skipped)" = '示例垃圾文件-已跳过(扫描后被改变)-C:\quib-link-test\scan\file-link.tmp' ] ||
  fail "the file link's skip was not logged: $(skipped)"

echo "--- scan, entries swapped for links, clean"
rm -rf "$work" "$log"
mkdir -p "$work/scan/sub" "$work/scan/emptied" "$work/victim/sub" "$work/victim/emptied"
for name in a.tmp b.tmp x.tmp sub/b.tmp; do echo junk >"$work/scan/$name"; done
echo keep >"$work/victim/thesis.doc"
echo keep >"$work/victim/sub/b.tmp"
coproc CLEAN { "$top/tools/wine-run.sh" "$exe" --pause 'C:\quib-link-test\scan'; }
read -r -t 120 listing <&"${CLEAN[0]}" || fail "the scan did not report"
listing=${listing%$'\r'}
echo "$listing"
[ "$listing" = "listed 6" ] || fail "expected the four files and two folders listed"
rm "$work/scan/a.tmp" && ln -s ../victim/thesis.doc "$work/scan/a.tmp"
rmdir "$work/scan/emptied" && ln -s ../victim/emptied "$work/scan/emptied"
rm -r "$work/scan/sub" && ln -s ../victim/sub "$work/scan/sub"
echo go >&"${CLEAN[1]}"
read -r -t 120 result <&"${CLEAN[0]}" || fail "the clean did not report"
result=${result%$'\r'}
echo "$result"
wait "$CLEAN_PID" 2>/dev/null || true
[ "$result" = "listed 6 deleted 2" ] || fail "expected only b.tmp and x.tmp deleted"
[ -f "$work/victim/thesis.doc" ] && [ -f "$work/victim/sub/b.tmp" ] && [ -d "$work/victim/emptied" ] ||
  fail "a link's target was deleted"
[ -L "$work/scan/a.tmp" ] && [ -L "$work/scan/emptied" ] && [ -L "$work/scan/sub" ] || fail "a link was removed"
[ ! -e "$work/scan/b.tmp" ] && [ ! -e "$work/scan/x.tmp" ] || fail "an unchanged entry survived"
expected=$(printf '%s\n' a.tmp emptied sub 'sub\b.tmp' | sed 's/^/示例垃圾文件-已跳过(扫描后被改变)-C:\\quib-link-test\\scan\\/' | sort)
[ "$(skipped)" = "$expected" ] || fail "the skipped entries were not logged as such: $(skipped)"

echo "--- names and depths Win32 paths cannot carry, a folder that refuses deletion"
rm -rf "$work" "$log"
mkdir -p "$work/scan/fixed"
deep=$work/scan
for i in $(seq 1 9); do deep=$deep/$(printf 'd%.0s' $(seq 1 50))$i; done
mkdir -p "$deep"
echo junk >"$deep/deep.tmp"
for name in aux.txt nul com1.log 'dot.' 'space '; do echo junk >"$work/scan/$name"; done
echo junk >"$work/scan/fixed/stays.tmp"
immutable=0
chattr +i "$work/scan/fixed" 2>/dev/null && immutable=1
output=$("$top/tools/wine-run.sh" "$exe" 'C:\quib-link-test\scan' | tr -d '\r')
[ "$immutable" = 1 ] && chattr -i "$work/scan/fixed"
echo "$output"
# Listed: deep.tmp and its 9 folders, the 5 names, stays.tmp and its folder.
if [ "$immutable" = 1 ]; then
  [ "$output" = "listed 17 deleted 15" ] || fail "expected 17 entries listed and all but stays.tmp and its folder deleted"
  [ -f "$work/scan/fixed/stays.tmp" ] || fail "the file in the folder that refuses deletion went"
  iconv -f GBK -t UTF-8 "$log" | grep -F 'stays.tmp' >/dev/null && fail "a file that stayed is logged"
else
  echo "chattr +i is refused here: the folder that refuses deletion is not tried"
  [ "$output" = "listed 17 deleted 17" ] || fail "expected 17 entries listed and deleted"
fi
[ -z "$(find "$work/scan" -mindepth 1 -not -path "$work/scan/fixed*")" ] ||
  fail "entries left: $(find "$work/scan" -mindepth 1 -not -path "$work/scan/fixed*" | head -5)"
[ -z "$(skipped)" ] || fail "entries logged as changed: $(skipped)"
rm -rf "$work" "$log"
echo PASS
