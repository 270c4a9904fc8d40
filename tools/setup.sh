#!/usr/bin/env bash
# Prepares a Debian 12 machine for building and testing QuibCleaner: installs the
# packages, generates the zh_CN locale (so Wine's ANSI code page is 936, as on the
# Chinese systems the program is for) and a private Wine prefix under the build folder.
# Run as root. Quick when everything is already in place.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build}")

packages=(
  cmake g++ googletest libgtest-dev clang clang-format libclang-rt-14-dev nlohmann-json3-dev libcli11-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine wine64 xvfb xauth xdotool tmux sqlite3 imagemagick fonts-wqy-zenhei fonts-wqy-microhei locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]} (a few minutes; the log is $build/apt.log)"
  mkdir -p "$build"
  log=$build/apt.log
  export DEBIAN_FRONTEND=noninteractive
  { apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1 ||
    { cat "$log"; echo "setup: package installation failed" >&2; exit 1; }
fi

# A locale of our own, so nothing on the machine has to be reconfigured.
locdir=$build/locale
if [ ! -f "$locdir/zh_CN.UTF-8/LC_CTYPE" ]; then
  mkdir -p "$locdir"
  localedef -i zh_CN -f UTF-8 "$locdir/zh_CN.UTF-8" 2>/dev/null || test -f "$locdir/zh_CN.UTF-8/LC_CTYPE"
fi

prefix=$build/wineprefix
export WINEPREFIX=$prefix WINEDEBUG=-all LOCPATH=$locdir
# The prefix's settings, numbered: a prefix made with older ones gets the new ones.
settings=2
if [ ! -f "$prefix/system.reg" ]; then
  echo "setup: preparing the Wine prefix $prefix (about a minute)"
  mkdir -p "$build"
  LANG=zh_CN.UTF-8 wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  # A new prefix links Desktop, Documents ... to the real home folder. Tests delete
  # files, so those links become plain folders: no fault can reach the host's files.
  for link in "$prefix"/drive_c/users/*/*; do
    if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
  done
fi
if [ "$(cat "$prefix/.quib-ready" 2>/dev/null)" != "$settings" ]; then
  echo "setup: settings $settings of the Wine prefix $prefix"
  # Chinese text renders as boxes unless the faces the program asks for map to a CJK
  # font. WenQuanYi Micro Hei has outlines only: Zen Hei's embedded bitmaps draw the
  # window's 12-pixel text with broken strokes. Text is smoothed, as Windows does by
  # default. The file must be UTF-16LE, or regedit mangles the Chinese key name.
  reg=$build/prefix-settings.reg
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    for face in 宋体 SimSun "MS Shell Dlg" "MS Shell Dlg 2" Tahoma; do
      printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
    done
    printf '\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"FontSmoothing"="2"\r\n'
    printf '"FontSmoothingType"=dword:00000002\r\n"FontSmoothingGamma"=dword:00000578\r\n'
    printf '"FontSmoothingOrientation"=dword:00000001\r\n'
    # Windows paint their own frames, as on Windows, instead of leaving the frame to a
    # window manager that a virtual display does not have.
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Decorated"="N"\r\n'
  } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
  LANG=zh_CN.UTF-8 wine regedit /S "$reg" >/dev/null 2>&1
  wineserver -w
  test -f "$prefix/system.reg"
  echo "$settings" >"$prefix/.quib-ready"
fi
