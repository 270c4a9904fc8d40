#!/usr/bin/env bash
# The undo of a registry clean under Wine, with quibclean.exe as a user runs it: the real
# registry extracts and a fixture of every kind of value are imported, every registry
# item is cleaned, the run's backup is restored, and every key and value below the
# items' locations (type and bytes) must be as before. Then: a broken backup restores
# nothing, and a clean whose backup cannot be written deletes nothing. An uninstall entry
# that is a registry link to a key elsewhere is neither listed nor deleted through.
set -euo pipefail
quibclean_exe=$1
helper=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUIB_BUILD_ROOT:-$top/build}
drive=$build/wineprefix/drive_c
wine_run() { "$top/tools/wine-run.sh" "$@"; }
fail() { echo "FAIL: $*"; exit 1; }

source "$top/tests/wine/registry_areas.sh"
# Uninstall entries the extracts and the fixture add, removed again at the end.
uninstall_entries() { wine_run reg query "$uninstall_key" 2>/dev/null | tr -d '\r' | grep '^HKEY' | sort || true; }
added_entries=()
work=$drive/quibclean-undo-test
cleanup() {
  wine_run "$helper" unlink >/dev/null 2>&1 || true
  for key in "${registry_areas[@]}" "${added_entries[@]}"; do wine_run reg delete "$key" /f >/dev/null 2>&1 || true; done
  rm -rf "$work"
}
cleanup
trap cleanup EXIT
mkdir -p "$work"
cp "$quibclean_exe" "$work/quibclean.exe"
quibclean() { wine_run 'C:\quibclean-undo-test\quibclean.exe' "$@"; }
dump() { wine_run "$helper" dump >"$1" || fail "the registry could not be listed"; }

uninstall_entries >"$work/uninstall-before.txt"
for file in "$top"/../shared/realdata/registry/*.reg; do
  wine_run regedit /S "$(wine_run winepath -w "$file" 2>/dev/null | tr -d '\r')" >/dev/null 2>&1
done
wine_run "$helper" fixture || fail "the fixture of every kind of value could not be set"
wine_run "$helper" link || fail "the registry link could not be made"
mapfile -t added_entries < <(uninstall_entries | comm -13 "$work/uninstall-before.txt" -)
dump "$work/before.txt"

items=ScanSeAddressHistory,ScanInvalidSoft,ScanSoftInvalInstaller,ScanInvalUninstall,ScanInvalHelp,ScanInvalDll
items+=,ScanInvalMUI,ScanFileOpen,ScanSavaFile,ScanWinSearch,ScanMsPaintHistory,ScanWinArcHistory
quibclean clean --items "$items" --json --quiet >"$work/clean.json" || fail "the clean left registry entries"
backup=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1], encoding="utf-8"))["registryBackup"] or "")' \
  "$work/clean.json")
[ -n "$backup" ] || fail "the clean names no registry backup"
wine_run reg query 'HKLM\SOFTWARE\QuibTestPrecious' /v UninstallString >/dev/null 2>&1 &&
  wine_run reg query 'HKLM\SOFTWARE\QuibTestPrecious\Settings' >/dev/null 2>&1 ||
  fail "the clean deleted the target of a registry link"
wine_run reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\QuibTestLinked\Settings' >/dev/null 2>&1 ||
  fail "the clean deleted a registry link"
dump "$work/cleaned.txt"
deleted=$(($(wc -l <"$work/before.txt") - $(wc -l <"$work/cleaned.txt")))
[ "$deleted" -gt 500 ] || fail "the clean deleted only $deleted keys and values"
# All of it read: grep -q would stop iconv early, which pipefail takes for a failure.
iconv -f GBK -t UTF-8 "$work/QuibDeleteFile" | grep -F "注册表备份:$backup" >/dev/null ||
  fail "the cleaning log does not name the backup"

# A copy cut short inside its first section (a kill, a full disk): that section is
# named and nothing of it is restored.
unix_backup=$(wine_run winepath -u "$backup" 2>/dev/null | tr -d '\r')
head -c 300 "$unix_backup" >"$work/broken.reg"
status=0
quibclean restore 'C:\quibclean-undo-test\broken.reg' >"$work/broken.txt" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a backup cut short gave exit code $status, not 1"
iconv -f GBK -t UTF-8 "$work/broken.txt" | grep "一节不完整" >/dev/null || fail "the restore does not name the section cut short"
dump "$work/after-broken.txt"
cmp -s "$work/cleaned.txt" "$work/after-broken.txt" || fail "a backup cut short changed the registry"

quibclean restore "$backup" >"$work/restore.txt" || fail "the restore failed: $(cat "$work/restore.txt")"
dump "$work/after.txt"
if ! cmp -s "$work/before.txt" "$work/after.txt"; then
  diff "$work/before.txt" "$work/after.txt" | head -20
  fail "the registry after the restore is not what it was before the clean"
fi
quibclean restore --list >"$work/list.txt"
grep -q "$(basename "$unix_backup")" "$work/list.txt" || fail "restore --list does not show the backup"

# The backup folder cannot be made: the clean deletes no registry entry, and says so.
rm -rf "$work/RegistryBackup"
touch "$work/RegistryBackup"
status=0
quibclean clean --items "$items" --json --quiet >"$work/refused.json" || status=$?
[ "$status" -eq 1 ] || fail "a clean without its backup gave exit code $status, not 1"
dump "$work/after-refused.txt"
cmp -s "$work/before.txt" "$work/after-refused.txt" || fail "a clean whose backup could not be written deleted entries"
python3 -c 'import json,sys; sys.exit(0 if json.load(open(sys.argv[1], encoding="utf-8"))["registryBackupFailed"] else 1)' \
  "$work/refused.json" || fail "the report does not say the backup failed"

echo "PASS: $deleted keys and values cleaned and restored exactly; $(head -1 "$work/restore.txt" | tr -d '\r')"
