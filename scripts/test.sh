#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest:
# first the release build (C++ and Java), then the C++ tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
bash scripts/install-deps.sh

# Sanitized C++ tests. Tests that start a JVM (JUnit, whole launcher runs with a
# VM) are left to the release build: the JVM does not run under ASan's runtime.
BUILD_DIR=$BUILD_DIR-sanitize CMAKE_ARGS="-DZORVAK_SANITIZE=ON" JOBS=$JOBS bash scripts/build.sh
ctest --test-dir "$BUILD_DIR-sanitize" --output-on-failure -j "$JOBS" --timeout 600 \
      -E '^java\.|^launcher\.runs\.(TerminalRuns|VmRuns|ClassPathRuns|SampleRun)'

BUILD_DIR=$BUILD_DIR JOBS=$JOBS bash scripts/build.sh
bash scripts/check-exports.sh "$BUILD_DIR"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 600
