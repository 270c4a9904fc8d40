#!/usr/bin/env bash
# Builds the programs and shows what runs so far. The main window does not exist yet:
# what runs is the console front end, quibclean.exe, on a sample user profile laid out
# in the project's Wine prefix (browsers, QQ, Xunlei, registry histories), then the
# file engine's benchmark.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/setup.sh "$top/build"
for preset in native windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)" >/dev/null
done

tools/seed-sample-profile.sh
home=$top/build/wineprefix/drive_c/QuibSafe
mkdir -p "$home"
cp build/windows/quibclean.exe "$home/"
quibclean() { tools/wine-run.sh 'C:\QuibSafe\quibclean.exe' "$@"; }
echo "== quibclean list"
quibclean list
echo "== quibclean scan --all   (a scan deletes nothing)"
quibclean scan --all
echo "== file engine benchmark, Win32 file system under Wine"
tools/wine-run.sh build/windows/bench/scan_bench.exe
cat <<'TEXT'

What runs so far: the whole cleaning engine (39 items: files, browsers, applications,
registry) through quibclean.exe under Wine; see README for its commands. The sample
profile stays in build/wineprefix (tools/seed-sample-profile.sh --remove takes it away),
so you can try `tools/wine-run.sh 'C:\QuibSafe\quibclean.exe' clean --items ScanChrome`.
QuibCleaner.exe, the window, comes with later work.
TEXT
