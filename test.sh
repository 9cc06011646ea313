#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# a Release build and a Debug build with AddressSanitizer and UBSan; then the fuzz
# targets: every regression input, and each target for a short while.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

jobs=$(nproc)
unset DISPLAY

scripts/build.sh build Release -DZIRN_WERROR=ON
(cd build && ctest --output-on-failure -j"$jobs")

scripts/build.sh build-asan Debug -DZIRN_WERROR=ON -DZIRN_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
(cd build-asan && ctest --output-on-failure -j"$jobs")

# About 20 s a target, as many at once as there are cores.
scripts/fuzz.sh check 20
