#!/usr/bin/env bash
# Builds the test build (AddressSanitizer + UBSan, warnings as errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DLUMISKOP_SANITIZE=ON -DLUMISKOP_WERROR=ON -DLUMISKOP_BENCH=ON
cmake --build build-test
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j2
