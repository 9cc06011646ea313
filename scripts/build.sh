#!/usr/bin/env bash
# scripts/build.sh DIR BUILD_TYPE [cmake options...]: configure and build one tree.
set -euo pipefail
dir=$1 type=$2
shift 2
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
