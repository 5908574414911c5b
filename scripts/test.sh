#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest, pass by
# pass, and stops at the first pass that fails:
#   0. the format check of the voxel library's C++ (scripts/check-format.sh);
#   1. release build (build/): C++ and Java tests, the launcher's whole runs,
#      each benchmark program once, the export check;
#   2. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
#      (build-sanitize/), the Java tests and the launcher's runs included;
#   3. the tests that start threads, built with ThreadSanitizer (build-tsan/);
#   4. the launcher's configuration fuzzer for FUZZ_SECONDS (60) seconds with a
#      fixed seed (build-fuzz/, clang).
# Warnings are errors in every build; any sanitizer report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}

# The ThreadSanitizer pass: the programs that hold tests starting threads, and
# those tests (suites named *Threads, and the CPU dispatcher's).
THREAD_TEST_TARGETS=(ostremar_meshing_threads_tests kinebridge_sdk_tests)
THREAD_TESTS='^(kinebridge\.|ostremar\.)?([A-Za-z]*Threads|CpuDispatcher)'

bash scripts/install-deps.sh

started=$SECONDS
pass_done() { echo "== $1 passed in $((SECONDS - started)) s"; started=$SECONDS; }

bash scripts/check-format.sh
pass_done "format"

BUILD_DIR=$BUILD_DIR JOBS=$JOBS CMAKE_ARGS="-DZORVAK_WERROR=ON" bash scripts/build.sh
bash scripts/check-exports.sh "$BUILD_DIR"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 600
pass_done "release"

BUILD_DIR=$BUILD_DIR-sanitize JOBS=$JOBS CMAKE_ARGS="-DZORVAK_SANITIZE=ON -DZORVAK_WERROR=ON" bash scripts/build.sh
ctest --test-dir "$BUILD_DIR-sanitize" --output-on-failure -j "$JOBS" --timeout 600
pass_done "AddressSanitizer and UndefinedBehaviorSanitizer"

cmake -S . -B "$BUILD_DIR-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVAK_SANITIZE=thread -DZORVAK_WERROR=ON
cmake --build "$BUILD_DIR-tsan" -j "$JOBS" --target "${THREAD_TEST_TARGETS[@]}"
ctest --test-dir "$BUILD_DIR-tsan" --output-on-failure -j "$JOBS" --timeout 600 --no-tests=error -R "$THREAD_TESTS"
pass_done "ThreadSanitizer"

# A fresh scratch corpus each time, so that the run is the same on every clone.
rm -rf "$BUILD_DIR-fuzz/corpus"
BUILD_DIR=$BUILD_DIR JOBS=$JOBS bash scripts/fuzz.sh "$FUZZ_SECONDS" -seed=1
pass_done "fuzzing"
