#!/usr/bin/env bash
# Prints how many of the required JNI natives each library exports. Missing
# natives do not fail; a C++-mangled JNI export or an entry point in a library
# that must not have one does.
#
# The tool is $CHECK_EXPORTS when set (a relative path counts from the caller's
# directory), else ../shared/tools/check-exports beside the repository (CI's
# layout). Without the tool the check is skipped, except when CI is set: there
# a missing tool fails.
set -euo pipefail
tool=${CHECK_EXPORTS:-}
if [ -n "$tool" ]; then
    case "$tool" in /*) ;; *) tool="$PWD/$tool" ;; esac
fi
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
tool=${tool:-../shared/tools/check-exports}
if [ ! -f "$tool" ]; then
    if [ -n "${CI:-}" ]; then
        echo "check-exports: $tool not found (CI is set, so the check cannot be skipped)" >&2
        exit 1
    fi
    echo "check-exports: $tool not found, skipped"
    exit 0
fi
out=$(bash "$tool" "$BUILD_DIR")
echo "$out" | grep -v '^        missing ' || true
echo "$out" | tail -n 1
if echo "$out" | grep -qE 'C\+\+-mangled symbols containing Java_|UNEXPECTED'; then
    echo "check-exports: a mangled JNI export or an unwanted entry point" >&2
    echo "$out" | grep -E -A20 'mangled|UNEXPECTED' >&2
    exit 1
fi
