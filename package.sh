#!/usr/bin/env bash
# Builds the release build and its Debian package, lumiskop_VERSION_ARCH.deb in
# the repository root; install it with: apt install ./lumiskop_*.deb
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DLUMISKOP_BENCH=OFF
cmake --build build-release
cpack --config build-release/CPackConfig.cmake -G DEB -B build-release/package
cp build-release/package/lumiskop_*.deb .
ls -1 lumiskop_*.deb
