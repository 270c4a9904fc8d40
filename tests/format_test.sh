#!/usr/bin/env bash
# Fails when a C++ file of the repository is not laid out as .clang-format says
# (clang-format -i FILE lays it out).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench -name '*.cpp' -o -name '*.h')
clang-format --dry-run --Werror "${files[@]}"
echo "format: ${#files[@]} files laid out as .clang-format says"
