#!/usr/bin/env bash
# The program's folder is the user's, and another program sharing it may plant links
# there. Under Wine, with quibclean.exe as a user runs it: config.ini's draft, the
# cleaning log and the registry backup folder are made links to the user's files and
# folders. A registry clean writes through none of them, deletes nothing of theirs and
# nothing it could not back up, and says what it could not write. Then, among real
# backups, a backup-named link to a user's file and thirty backups dated in the future:
# two cleans later the link's target, this run's backup and the one before it are there.
set -euo pipefail
quibclean_exe=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUIB_BUILD_ROOT:-$top/build}
[ -f "$build/wineprefix/.quib-ready" ] || "$top/tools/setup.sh" "$build" >&2
drive=$build/wineprefix/drive_c
work=$drive/quib-links user=$drive/quib-links-user
key='HKCU\Software\Microsoft\Internet Explorer\TypedURLs'
wine_run() { "$top/tools/wine-run.sh" "$@"; }
fail() { echo "FAIL: $*"; exit 1; }
cleanup() {
  wine_run reg delete "$key" /f >/dev/null 2>&1 || true
  [ -n "${KEEP:-}" ] || rm -rf "$work" "$user"
}
cleanup
trap cleanup EXIT
mkdir -p "$work" "$user/backups"
cp "$quibclean_exe" "$work/quibclean.exe"
quibclean() { wine_run 'C:\quib-links\quibclean.exe' "$@"; }
seed() { wine_run reg add "$key" /v url1 /d http://a.example/ /f >/dev/null; }
seeded() { wine_run reg query "$key" /v url1 >/dev/null 2>&1; }
json_field() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1], encoding="utf-8"))[sys.argv[2]])' "$@"; }

quibclean list >/dev/null
printf 'dear user' >"$user/letter.txt"
head -c $((11 << 20)) /dev/zero | tr '\0' u >"$user/big.txt"
for day in 01 02 03; do printf 'tax %s' "$day" >"$user/backups/202001$day-000001.reg"; done
ln -s "$user/letter.txt" "$work/config.ini.new"
ln -s "$user/big.txt" "$work/QuibDeleteFile"
ln -s "$user/backups" "$work/RegistryBackup"

seed
status=0
quibclean clean --items ScanSeAddressHistory --json --quiet >"$work/linked.json" 2>"$work/linked.err" || status=$?
[ "$status" -eq 1 ] || fail "a clean whose backup folder is a link gave exit code $status, not 1"
seeded || fail "a registry entry was deleted though its backup could not be written"
[ "$(json_field "$work/linked.json" registryBackupFailed)" = True ] || fail "the report does not say the backup failed"
[ "$(json_field "$work/linked.json" cleaningLogWritten)" = False ] || fail "the report does not say the log was not written"
[ "$(json_field "$work/linked.json" countersSaved)" = True ] || fail "config.ini was not changed: $(cat "$work/linked.err")"
[ "$(cat "$user/letter.txt")" = "dear user" ] || fail "the file behind the draft's link was written"
[ -L "$work/config.ini.new" ] || fail "the draft's link was taken away"
[ "$(stat -c %s "$user/big.txt")" = $((11 << 20)) ] || fail "the file behind the log's link was written or cut"
[ -z "$(tr -d u <"$user/big.txt" | head -c 1)" ] || fail "the file behind the log's link was written"
for day in 01 02 03; do
  [ "$(cat "$user/backups/202001$day-000001.reg")" = "tax $day" ] || fail "a file in the folder behind the backup link went"
done
[ "$(ls "$user/backups" | wc -l)" = 3 ] || fail "a backup was written into the folder behind the link"
grep -q '^JunkFilesClearedCount=' "$work/config.ini" || fail "config.ini lost its counter"

rm "$work/RegistryBackup" "$work/QuibDeleteFile"
mkdir "$work/RegistryBackup"
ln -s "$user/letter.txt" "$work/RegistryBackup/20200101-000001.reg"
for day in $(seq -w 1 30); do : >"$work/RegistryBackup/209901$day-000000.reg"; done
backups=()
for run in 1 2; do
  seed
  quibclean clean --items ScanSeAddressHistory --json --quiet >"$work/run$run.json" || fail "clean $run failed"
  seeded && fail "clean $run left the registry entry"
  backups+=("$(json_field "$work/run$run.json" registryBackup)")
done
for backup in "${backups[@]}"; do
  [ -f "$(wine_run winepath -u "$backup" 2>/dev/null | tr -d '\r')" ] || fail "the backup $backup went"
done
[ "$(cat "$user/letter.txt")" = "dear user" ] || fail "the file behind a backup-named link went"
[ -L "$work/RegistryBackup/20200101-000001.reg" ] || fail "the backup-named link went"
[ "$(ls "$work/RegistryBackup" | grep -c '^209901')" = 30 ] || fail "backups dated in the future went"
echo "PASS: no link beside the program followed; this run's and the previous run's backups kept"
