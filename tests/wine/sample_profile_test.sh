#!/usr/bin/env bash
# The browser and application items on the sample profile seeded into the Wine prefix
# must find what they find on the same profile in memory: the same listing. A folder
# link among QQ's account folders (under Wine a Unix symbolic link is a folder link)
# must add nothing: its target is no account of this machine.
set -euo pipefail
exe=$1
expected=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUIB_BUILD_ROOT:-$top/build}
seed=$top/tools/seed-sample-profile.sh
victim=$build/wineprefix/drive_c/quib-link-victim
"$seed" --remove
trap '"$seed" --remove; rm -rf "$victim"' EXIT
"$seed" >/dev/null
mkdir -p "$victim/Image" "$victim/FileRecv"
echo keep >"$victim/Image/keep.jpg"
ln -s ../quib-link-victim "$build/wineprefix/drive_c/QQData/10003"
mkdir -p "$build/sample-profile-test"
actual=$build/sample-profile-test/actual.txt
code=0
"$top/tools/wine-run.sh" "$exe" >"$actual" || code=$?
[ "$code" -eq 0 ] || { echo "FAIL: $(basename "$exe") ended with exit code $code"; exit 1; }
if ! diff -u "$expected" "$actual"; then
  echo "FAIL: the items found other entries under Wine than on the same profile in memory"
  exit 1
fi
echo "PASS: $(grep -c '^found ' "$actual") findings in $(grep -c '^\[' "$actual") items, as in memory"
