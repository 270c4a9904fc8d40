#!/usr/bin/env bash
# Two quibclean runs started at once under Wine, twenty times: they never run together
# (the one that finds the other holding the run lock exits with code 3), every junk file
# is deleted and counted exactly once, the cleaning log has no torn or overwritten line,
# and config.ini keeps every key. Then a program changing config.ini without end is
# killed at random moments: the file is always whole.
set -euo pipefail
quibclean=$1 writer=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUIB_BUILD_ROOT:-$top/build}
[ -f "$build/wineprefix/.quib-ready" ] || "$top/tools/setup.sh" "$build" >&2
drive=$build/wineprefix/drive_c
work=$drive/quib-concurrent
cache="$drive/Program Files/Common Files/Windows Live/.cache"
fail() { echo "FAIL: $*"; exit 1; }
# KEEP=1 leaves the folders in place, to look at after a failure.
trap '[ -n "${KEEP:-}" ] || rm -rf "$work" "$cache"' EXIT
rm -rf "$work" "$cache" && mkdir -p "$work" "$cache"
cp "$quibclean" "$work/quibclean.exe"
cp "$writer" "$work/settings_writer.exe"
run() { "$top/tools/wine-run.sh" 'C:\quib-concurrent\quibclean.exe' "$@"; }
keys() { iconv -f GBK -t UTF-8 "$work/config.ini" | tr -d '\r' | grep -c '^Scan' || true; }

run list >/dev/null
total_keys=$(keys)
[ "$total_keys" -ge 30 ] || fail "config.ini holds $total_keys item keys after the first run"
files=400 refused=0 deleted=0
for round in $(seq 1 20); do
  for i in $(seq 1 $files); do : >"$cache/junk$i.tmp"; done
  run clean --items ScanMSNRunTemp --json >"$work/a.json" 2>"$work/a.err" & a=$!
  run clean --items ScanMSNRunTemp --json >"$work/b.json" 2>"$work/b.err" & b=$!
  code_a=0 code_b=0
  wait $a || code_a=$?
  wait $b || code_b=$?
  for side in a b; do
    code=code_$side
    case ${!code} in
      0) deleted=$((deleted + $(python3 -c 'import json,sys,re; s=json.load(open(sys.argv[1],encoding="utf-8"))["summary"]; print(re.search(r"(\d+) 个文件", s).group(1))' "$work/$side.json"))) ;;
      3) refused=$((refused + 1))
         iconv -f GBK -t UTF-8 "$work/$side.err" | grep "另一个扫描或清理正在进行" >/dev/null || fail "code 3 without its message" ;;
      *) cat "$work/$side.err"; fail "round $round: exit code ${!code}" ;;
    esac
  done
  [ -z "$(ls -A "$cache")" ] || fail "round $round: junk left"
  [ "$(keys)" = "$total_keys" ] || fail "round $round: config.ini lost keys"
done
expected=$((20 * files))
[ "$deleted" = "$expected" ] || fail "the runs said they deleted $deleted files, not $expected"
counted=$(tr -d '\r' <"$work/config.ini" | sed -n 's/^JunkFilesClearedCount=//p')
[ "$counted" = "$expected" ] || fail "the counter says $counted, not $expected"
log=$(iconv -f GBK -t UTF-8 "$work/QuibDeleteFile" | tr -d '\r')
lines=$(grep -c -- '-文件-' <<<"$log" || true)
[ "$lines" = "$expected" ] || fail "the log has $lines deletion lines, not $expected"
torn=$(grep -v -e '^$' -e '^清理时间:[0-9年月日时分秒 ]*$' -e '^MSN运行缓冲文件-文件-C:\\Program Files\\Common Files\\Windows Live\\.cache\\junk[0-9]*\.tmp$' <<<"$log" || true)
[ -z "$torn" ] || fail "torn log lines: $(head -3 <<<"$torn")"
echo "20 rounds: $refused runs refused with code 3, $deleted files deleted once each"

for round in $(seq 1 20); do
  "$top/tools/wine-run.sh" 'C:\quib-concurrent\settings_writer.exe' & writer_pid=$!
  sleep "0.$((RANDOM % 9 + 1))"
  kill -9 $writer_pid 2>/dev/null || true
  wait $writer_pid 2>/dev/null || true
  [ "$(keys)" = "$total_keys" ] || fail "killed while changing config.ini, it lost keys: $(cat "$work/config.ini" | head -5)"
done
echo "config.ini whole after 20 kills"
echo PASS
