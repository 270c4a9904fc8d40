#!/usr/bin/env bash
# Builds the release: both programs optimised and stripped (the "release" preset), packed
# with the user guide and the licence as build/QuibCleaner-<version>-win64.zip, and its
# SHA-256 sum beside it. Prints what it made and the sizes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/setup.sh "$top/build"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

# The one version, as the build wrote it for the programs.
version=$(sed -n 's/^#define QUIB_VERSION "\(.*\)"$/\1/p' build/release/generated/app/version.h)
[ -n "$version" ] || { echo "release: no version in build/release/generated/app/version.h" >&2; exit 1; }
name=QuibCleaner-$version-win64
stage=build/release/$name
rm -rf "$stage" "build/$name.zip" "build/$name.zip.sha256"
mkdir -p "$stage"
cp build/release/QuibCleaner.exe build/release/quibclean.exe "$stage/"
# Windows users open text files with Notepad: CRLF line ends, and a .txt name.
sed 's/$/\r/' "docs/使用说明.txt" >"$stage/使用说明.txt"
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
# CMake's zip writer stores the names as UTF-8 with the flag that says so (bit 11), which
# Windows reads whatever its code page; the guide's name is Chinese.
(cd build/release && LC_ALL=C.UTF-8 cmake -E tar cf "../$name.zip" --format=zip "$name")
(cd build && sha256sum "$name.zip" >"$name.zip.sha256")
echo "release: build/$name.zip"
ls -l "$stage" "build/$name.zip" | sed 's/^/  /'
cat "build/$name.zip.sha256"
