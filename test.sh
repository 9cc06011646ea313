#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# a Release build and a Debug build with AddressSanitizer and UBSan; then the network tests,
# whose threads share the account's state, and the online workers' tests once more under
# ThreadSanitizer; then the fuzz targets: every regression input, and each target for a short while.
# A Node.js older than the tests' local service needs stops it before anything is built.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --tests

jobs=$(nproc)
unset DISPLAY

scripts/build.sh build Release -DZIRN_WERROR=ON
(cd build && ctest --output-on-failure -j"$jobs")

# The sanitizer trees build only what their tests run, with line tables (-g1) for debug
# information: a sanitizer's report reads no more, and full information costs a quarter more
# compile time at -O1.
scripts/build.sh build-asan Debug -DZIRN_WERROR=ON -DZIRN_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
  --target zirn_tests
(cd build-asan && ctest --output-on-failure -j"$jobs")

# Only the network and online tests: built alone, each run as a few parallel shards.
scripts/build.sh build-tsan Debug -DZIRN_WERROR=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1 -fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  --target tests_net tests_online
scripts/run-shards.sh 3 build-tsan/tests/tests_net
scripts/run-shards.sh 3 build-tsan/tests/tests_online

# About 20 s a target, as many at once as there are cores.
scripts/fuzz.sh check 20
