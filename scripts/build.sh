#!/usr/bin/env bash
# scripts/build.sh DIR BUILD_TYPE [cmake options...] [--target TARGET...]: configures one tree
# and builds all of it, or only the targets named (and what they need). A new tree uses Ninja
# when it is installed; an existing one keeps its generator. ZIRN_JOBS overrides the job count.
set -euo pipefail
dir=$1 type=$2
shift 2
options=() targets=()
while (($#)); do
  if [[ $1 == --target ]]; then
    shift
    targets=("$@")
    break
  fi
  options+=("$1")
  shift
done
command -v ninja >/dev/null && export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" "${options[@]}" >/dev/null
cmake --build "$dir" -j"${ZIRN_JOBS:-$(nproc)}" ${targets[@]:+--target "${targets[@]}"}
