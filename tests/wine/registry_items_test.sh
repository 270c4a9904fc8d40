#!/usr/bin/env bash
# Scans and cleans every registry item through the real registry under Wine, on a
# seeded key set and a real machine's recent-documents list, and compares what was
# found and what is left with the expected text. The seeded keys are removed again.
set -euo pipefail
exe=$1
expected=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUIB_BUILD_ROOT:-$top/build}
wine_run() { "$top/tools/wine-run.sh" "$@"; }

source "$top/tests/wine/registry_areas.sh"
keys=("${registry_areas[@]}")
for name in Gone Here Bare NoString OtherDrive; do
  keys+=("$uninstall_key\\QuibTest$name")
done
cleanup() { for key in "${keys[@]}"; do wine_run reg delete "$key" /f >/dev/null 2>&1 || true; done; }
cleanup
trap cleanup EXIT

work=$build/registry-items-test
mkdir -p "$work"
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$top/tests/wine/registry_seed.reg"; } >"$work/seed.reg"
cp "$top/../shared/realdata/registry/recentdocs__plaso_NTUSER.reg" "$work/recentdocs.reg"
for file in seed.reg recentdocs.reg; do
  wine_run regedit /S "$(wine_run winepath -w "$work/$file" 2>/dev/null)" >/dev/null 2>&1
done

rm -rf "$work/backup"
wine_run "$exe" "$(wine_run winepath -w "$work/backup" 2>/dev/null | tr -d '\r')\\" >"$work/actual.txt"
if ! diff -u "$expected" "$work/actual.txt"; then
  echo "FAIL: the registry items found or left other entries than expected"
  exit 1
fi
backups=("$work"/backup/*.reg)
if [ ! -s "${backups[0]}" ]; then
  echo "FAIL: the clean wrote no registry backup"
  exit 1
fi
echo "PASS: $(grep -c '^found ' "$work/actual.txt") findings, cleaned as expected, backed up in ${backups[0]}"
