#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the sample application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
java -Xcheck:jni -Djava.library.path="$BUILD_DIR/lib" -cp "$BUILD_DIR/java/sample" sample.Main "$@"
