#!/usr/bin/env bash
# Builds and tests every configuration: native, native under AddressSanitizer and
# UBSan, Windows (the same tests as .exe under Wine, the Win32 platform contract
# tests and the whole-program checks) and the fuzzers, each for a bounded time; then
# builds the release zip and checks it as a user gets it. Installs what it needs first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/setup.sh "$top/build"
jobs=$(nproc)
for preset in native native-asan windows fuzz; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "== release"
tools/release.sh
tests/release_test.sh
echo "all configurations built and passed"
