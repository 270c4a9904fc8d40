#!/usr/bin/env bash
# Prepares a Debian 12 machine for building and testing QuibCleaner: installs the
# packages, generates the zh_CN locale (so Wine's ANSI code page is 936, as on the
# Chinese systems the program is for) and a private Wine prefix under the build folder.
# Run as root. Quick when everything is already in place.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}

packages=(
  cmake g++ googletest libgtest-dev clang clang-format libclang-rt-14-dev nlohmann-json3-dev libcli11-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine wine64 xvfb xauth xdotool imagemagick fonts-wqy-zenhei locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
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
if [ ! -f "$prefix/.quib-ready" ]; then
  echo "setup: preparing the Wine prefix $prefix"
  export WINEPREFIX=$prefix WINEDEBUG=-all LOCPATH=$locdir
  export LANG=zh_CN.UTF-8
  mkdir -p "$build"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  # A new prefix links Desktop, Documents ... to the real home folder. Tests delete
  # files, so those links become plain folders: no fault can reach the host's files.
  for link in "$prefix"/drive_c/users/*/*; do
    if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
  done
  # Chinese text renders as boxes unless the faces the program asks for map to a CJK
  # font. The file must be UTF-16LE, or regedit mangles the Chinese key name.
  reg=$build/prefix-settings.reg
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    for face in 宋体 SimSun "MS Shell Dlg" "MS Shell Dlg 2" Tahoma; do
      printf '"%s"="WenQuanYi Zen Hei"\r\n' "$face"
    done
    # Windows paint their own frames, as on Windows, instead of leaving the frame to a
    # window manager that a virtual display does not have.
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Decorated"="N"\r\n'
  } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
  wine regedit /S "$reg" >/dev/null 2>&1
  wineserver -w
  test -f "$prefix/system.reg"
  touch "$prefix/.quib-ready"
fi
