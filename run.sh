#!/usr/bin/env bash
# Builds the release build and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DLUMISKOP_BENCH=OFF
cmake --build build-release
if [ -x build-release/lumiskop-catalog ]; then
    build-release/lumiskop-catalog prepare-demo
fi
exec build-release/lumiskop "$@"
