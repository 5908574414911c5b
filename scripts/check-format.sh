#!/usr/bin/env bash
# Fails when a C++ file of the voxel library (ostremar/ and its benchmarks in
# bench/ostremar/) differs from what clang-format makes of it under the
# repository's .clang-format. With --fix, formats those files in place.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files 'ostremar/*.h' 'ostremar/*.cpp' 'bench/ostremar/*.h' 'bench/ostremar/*.cpp')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i --style=file "${files[@]}"
    exit 0
fi
clang-format --dry-run --Werror --style=file "${files[@]}"
echo "check-format: ${#files[@]} files formatted"
