#!/usr/bin/env bash
# Builds the program and shows what runs so far. The main window does not exist yet:
# what runs is the cleaning engine, shown here on the real (Wine) file system by a
# one-click clean of a sample junk folder, and its throughput benchmark.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/setup.sh "$top/build"
for preset in native windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)" >/dev/null
done

sample=$top/build/wineprefix/drive_c/users/Public/quib-sample-junk
rm -rf "$sample"
mkdir -p "$sample/cache/old" "$sample/logs"
for i in 1 2 3; do head -c $((i * 1500)) /dev/zero >"$sample/cache/old/page$i.tmp"; done
echo "stale" >"$sample/logs/setup.log"
echo "== one-click clean of C:\\users\\Public\\quib-sample-junk under Wine"
tools/wine-run.sh build/windows/tests/one_click_folder.exe 'C:\users\Public\quib-sample-junk'
echo "== the end of its cleaning log (written in code page 936)"
iconv -f GBK -t UTF-8 build/windows/tests/QuibDeleteFile | tail -n 8
echo "== file engine benchmark, in-memory platform"
build/native/bench/scan_bench
echo "== file engine benchmark, Win32 file system under Wine"
tools/wine-run.sh build/windows/bench/scan_bench.exe
cat <<'TEXT'

What runs so far: the cleaning engine (scan, one-click delete, cleaning log, safety
stop, running-program checks) on the Win32 platform under Wine and on the in-memory
platform. QuibCleaner.exe, its window and its scan items come with later work.
TEXT
