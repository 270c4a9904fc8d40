#!/usr/bin/env bash
# The browser and application items on the sample profile seeded into the Wine prefix
# must find what they find on the same profile in memory: the same listing.
set -euo pipefail
exe=$1
expected=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUIB_BUILD_ROOT:-$top/build}
seed=$top/tools/seed-sample-profile.sh
"$seed" --remove
trap '"$seed" --remove' EXIT
"$seed" >/dev/null
mkdir -p "$build/sample-profile-test"
actual=$build/sample-profile-test/actual.txt
"$top/tools/wine-run.sh" "$exe" >"$actual"
if ! diff -u "$expected" "$actual"; then
  echo "FAIL: the items found other entries under Wine than on the same profile in memory"
  exit 1
fi
echo "PASS: $(grep -c '^found ' "$actual") findings in $(grep -c '^\[' "$actual") items, as in memory"
