#!/usr/bin/env bash
# Builds the launcher's configuration fuzzer with clang (build-fuzz/) and runs
# it for SECONDS (default 60) seconds; further arguments go to libFuzzer (the
# test command adds a fixed -seed). New inputs go to build-fuzz/corpus, so the
# seed corpus in the repository stays as it is; a finding is written to
# build-fuzz/ and ends the run with a non-zero status.
#   bash scripts/fuzz.sh [SECONDS] [libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}-fuzz
SECONDS_TO_RUN=${1:-60}
shift || true
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DZORVAK_FUZZ=ON -DZORVAK_WERROR=ON
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target fuzz_launch_config
mkdir -p "$BUILD_DIR/corpus"
"$BUILD_DIR/bin/fuzz_launch_config" -max_total_time="$SECONDS_TO_RUN" -close_fd_mask=1 -print_final_stats=1 \
    -dict=launcher/tests/fuzz/launch.dict -artifact_prefix="$BUILD_DIR/" "$@" \
    "$BUILD_DIR/corpus" launcher/tests/fuzz/corpus
