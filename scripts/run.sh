#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the sample application
# through the launcher: Calvetta reads the launch.ini that the build wrote
# (sample classes, built libraries) and calls sample.Main.main; further
# arguments of this script become the entry method's arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
"$BUILD_DIR/bin/Calvetta" "$BUILD_DIR/sample/launch.ini" "$@"
