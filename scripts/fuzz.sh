#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, ASan and UBSan into build-fuzz/ and runs them.
#   scripts/fuzz.sh TARGET SECONDS   fuzzes fuzz/TARGET.cpp for that long
#   scripts/fuzz.sh check [SECONDS]  runs every regression input through its target, then every
#                                    target for SECONDS (default 20), as many at once as there
#                                    are cores (ZIRN_JOBS overrides the count)
#   scripts/fuzz.sh build            only builds them
# A corpus grows in build-fuzz/corpus/TARGET from the seeds in fuzz/seeds/TARGET (and, for
# the model and atlas readers, the generated assets); findings land in build-fuzz/findings/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz
jobs=${ZIRN_JOBS:-$(nproc)}

build_targets() {
  ZIRN_JOBS=$jobs scripts/build.sh "$build" RelWithDebInfo -DZIRN_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ --target zirn_fuzz_targets
}

targets() {
  for source in fuzz/*.cpp; do basename "$source" .cpp; done
}

# Seeds, and the generated assets that a reader of that kind reads at start.
prepare_corpus() {
  local target=$1 corpus=$build/corpus/$1
  mkdir -p "$corpus" "$build/findings/$target"
  case $target in
    gltf_model) cp "$build"/assets/board/*.glb "$build"/assets/pieces/*.glb "$corpus"/ ;;
    atlas_json) cp "$build"/assets/ui/text-atlas.json "$corpus"/ ;;
  esac
}

# run TARGET SECONDS: fuzzes, with its output in build-fuzz/logs/TARGET.log.
run() {
  local target=$1 seconds=$2 seeds=()
  prepare_corpus "$target"
  [[ -d fuzz/seeds/$target ]] && seeds=("fuzz/seeds/$target")
  mkdir -p "$build/logs"
  # A replay line after the strongest opponent was chosen searches for up to two seconds.
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=60 -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target/" "$build/corpus/$target" "${seeds[@]}" \
    >"$build/logs/$target.log" 2>&1
}

regressions() {
  local failed=0
  for target in $(targets); do
    local inputs=(fuzz/regressions/"$target"/*)
    [[ -e "${inputs[0]}" ]] || continue
    if ! "$build/fuzz/$target" -close_fd_mask=3 "${inputs[@]}" >"$build/logs/$target.regressions.log" 2>&1; then
      echo "fuzz: a regression input of $target fails; see $build/logs/$target.regressions.log"
      failed=1
    fi
  done
  return $failed
}

check() {
  local seconds=${1:-20} failed=0 pids=() names=()
  mkdir -p "$build/logs"
  regressions || failed=1
  for target in $(targets); do
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
    run "$target" "$seconds" &
    pids+=($!)
    names+=("$target")
  done
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      echo "fuzz: ${names[$i]}: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/logs/${names[$i]}.log" | grep -o '[0-9]*$') runs, no finding"
    else
      echo "fuzz: ${names[$i]} found a fault:"
      tail -n 40 "$build/logs/${names[$i]}.log"
      failed=1
    fi
  done
  return $failed
}

case ${1:-} in
  build) build_targets ;;
  check) build_targets && check "${2:-20}" ;;
  "" | -h | --help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  *)
    [[ -f fuzz/$1.cpp && ${2:-} =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh TARGET SECONDS (targets: $(targets | tr '\n' ' '))" >&2; exit 2; }
    build_targets
    run "$1" "$2" || { tail -n 40 "$build/logs/$1.log"; exit 1; }
    tail -n 12 "$build/logs/$1.log"
    ;;
esac
