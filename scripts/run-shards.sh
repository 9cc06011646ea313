#!/usr/bin/env bash
# scripts/run-shards.sh N PROGRAM [gtest options...]: runs a GoogleTest program as N shards in
# parallel; fails when any shard fails, and shows the output of the failed ones.
set -uo pipefail
shards=$1 program=$2
shift 2
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}"
logs=$(mktemp -d)
pids=()
for ((i = 0; i < shards; i++)); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i "$program" "$@" >"$logs/$i" 2>&1 &
  pids+=($!)
done
failed=0
for ((i = 0; i < shards; i++)); do
  if ! wait "${pids[$i]}"; then
    failed=1
    echo "run-shards: shard $i of $program failed:"
    cat "$logs/$i"
  else
    tail -n 1 "$logs/$i"
  fi
done
rm -rf "$logs"
exit $failed
