#!/usr/bin/env bash
# Builds QuibCleaner.exe and starts it under Wine, in the project's own prefix: on your
# display when there is one (it runs until you close it), otherwise on a virtual display,
# where a screenshot is saved and its path printed.
#   --sample-profile   lay out a sample user profile first (browsers, QQ, Xunlei, registry
#                      histories), so that a scan shows real findings
#   --benchmark        afterwards, run the benchmarks and print their figures
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
sample=0 benchmark=0
for arg in "$@"; do
  case "$arg" in
    --sample-profile) sample=1 ;;
    --benchmark) benchmark=1 ;;
    *) echo "usage: tools/run.sh [--sample-profile] [--benchmark]" >&2; exit 2 ;;
  esac
done
echo "run: checking the packages, the zh_CN locale and the Wine prefix (a few minutes the first time)"
tools/setup.sh "$top/build"
# Only what runs here is built: the two programs, and the benchmarks when asked for.
targets=(QuibCleaner quibclean)
[ "$benchmark" = 1 ] && targets+=(scan_bench walk_probe window_bench cookie_bench)
echo "run: building ${targets[*]}"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target "${targets[@]}" >/dev/null

[ "$sample" = 1 ] && tools/seed-sample-profile.sh
home=$top/build/wineprefix/drive_c/QuibSafe
mkdir -p "$home"
cp build/windows/QuibCleaner.exe build/windows/quibclean.exe "$home/"
echo "QuibCleaner.exe is in the Wine prefix as C:\\QuibSafe\\QuibCleaner.exe (config.ini and the"
echo "cleaning log QuibDeleteFile are written beside it)."

if [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
  echo "Starting it on $DISPLAY; close the window to end."
  tools/wine-run.sh 'C:\QuibSafe\QuibCleaner.exe'
else
  shot=$top/build/screenshots/run.png
  mkdir -p "$(dirname "$shot")"
  export QUIB_RUN_SHOT=$shot
  tools/with-xvfb.sh bash -c '
    set -euo pipefail
    WINEPREFIX="$0/build/wineprefix" wineserver -w
    "$0/tools/wine-run.sh" "C:\\QuibSafe\\QuibCleaner.exe" &
    for _ in $(seq 150); do
      window=$(xdotool search --name "Quib一键清理" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
      sleep 0.2
    done
    sleep 2
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove 0 0
    sleep 0.5
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$QUIB_RUN_SHOT"
    # A scan, by a click on its button (anchored to the bottom right corner).
    xdotool mousemove "$((X + WIDTH - 60))" "$((Y + HEIGHT - 62))" click 1 mousemove 0 0
    sleep 8
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "${QUIB_RUN_SHOT%.png}-scanned.png"
    WINEPREFIX="$0/build/wineprefix" wineserver -k
  ' "$top"
  echo "No display here: it ran on a virtual one. Screenshots of its window: $shot (started)"
  echo "and ${shot%.png}-scanned.png (after a scan). The end-to-end tests keep more there."
fi

if [ "$benchmark" = 1 ]; then
  echo "== benchmarks under Wine"
  tools/wine-run.sh build/windows/bench/scan_bench.exe
  # quibclean's whole scan against the walk with the probe, on one thread and on the scan's
  # probing threads, as processes, both sizes in the same rounds: runs minutes apart cannot
  # be compared. The programs are timed stripped, as users get them: the build's debugging
  # information, 34 MB of quibclean.exe, costs every start under Wine 17 ms more.
  stripped="$top/build/windows/bench/stripped"
  mkdir -p "$stripped"
  x86_64-w64-mingw32-strip -o "$stripped/quibclean.exe" build/windows/quibclean.exe
  x86_64-w64-mingw32-strip -o "$stripped/walk_probe.exe" build/windows/bench/walk_probe.exe
  process_bench=(build/windows/bench/scan_bench.exe --process "$stripped/quibclean.exe" "$stripped/walk_probe.exe"
    20000,100000)
  tools/wine-run.sh "${process_bench[@]}"
  # Again with the Wine server and the programs held to one core. Left free, every file
  # system call costs five to seven times as much while the calling thread and the server
  # are on different cores, and the system moves them as it likes, so a run's figures
  # jump between a few speeds whatever the program does; held together they show the
  # program's own cost, run after run.
  core=$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')
  echo "== the same, the Wine server and the programs on core $core alone"
  WINEPREFIX="$top/build/wineprefix" wineserver -k || true
  WINEPREFIX="$top/build/wineprefix" taskset -c "$core" wineserver -p3
  taskset -c "$core" tools/wine-run.sh "${process_bench[@]}"
  WINEPREFIX="$top/build/wineprefix" wineserver -k || true
  tools/wine-run.sh build/windows/bench/cookie_bench.exe
  # The window against the console front end: 50,000 findings, a few minutes.
  tools/with-xvfb.sh bash -c '
    WINEPREFIX="$0/build/wineprefix" wineserver -w
    "$0/tools/wine-run.sh" "$0/build/windows/bench/window_bench.exe" \
      "$0/build/windows/QuibCleaner.exe" "$0/build/windows/quibclean.exe"
  ' "$top"
fi
