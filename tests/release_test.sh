#!/usr/bin/env bash
# Checks the release zip as a user gets it: its sum file matches, it holds both programs,
# the guide and the licence, and, unpacked in the Wine prefix, quibclean --version prints
# the project's version and the window comes up. Run after tools/release.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top/build"
version=$(sed -n 's/^#define QUIB_VERSION "\(.*\)"$/\1/p' release/generated/app/version.h)
name=QuibCleaner-$version-win64
sha256sum --quiet -c "$name.zip.sha256"

unpacked=$top/build/wineprefix/drive_c/QuibRelease
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$top/build/$name.zip")
for file in QuibCleaner.exe quibclean.exe 使用说明.txt LICENSE.txt; do
  [ -s "$unpacked/$name/$file" ] || { echo "release: $file is missing from $name.zip" >&2; exit 1; }
done

printed=$("$top/tools/wine-run.sh" "C:\\QuibRelease\\$name\\quibclean.exe" --version 2>/dev/null | tr -d '\r')
[ "$printed" = "quibclean $version" ] || { echo "release: quibclean --version printed '$printed'" >&2; exit 1; }

# The window, on a virtual display: it must come up, then everything in the prefix ends.
"$top/tools/with-xvfb.sh" bash -c '
  set -euo pipefail
  WINEPREFIX="$0/build/wineprefix" wineserver -w
  "$0/tools/wine-run.sh" "C:\\QuibRelease\\$1\\QuibCleaner.exe" >/dev/null 2>&1 &
  up=no
  for _ in $(seq 300); do
    if [ -n "$(xdotool search --name "Quib一键清理" 2>/dev/null | head -n 1)" ]; then up=yes; break; fi
    sleep 0.2
  done
  WINEPREFIX="$0/build/wineprefix" wineserver -k || true
  [ $up = yes ] || { echo "release: the window of $1/QuibCleaner.exe did not come up" >&2; exit 1; }
' "$top" "$name"
rm -rf "$unpacked"
echo "release: $name.zip matches its sum; quibclean $version; the window came up"
