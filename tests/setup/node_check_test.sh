#!/usr/bin/env bash
# scripts/node-check.sh against a node of each version that matters, put first on PATH: the
# local service's own package.json sets what is needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT

failed=0
# expect VERSION STATUS [LINE]: node reports VERSION; the check ends with STATUS and prints LINE.
expect() {
  printf '#!/bin/sh\necho %s\n' "$1" >"$bin/node"
  chmod +x "$bin/node"
  local output status=0
  output=$(PATH="$bin:$PATH" "$root/scripts/node-check.sh" tests/service 2>&1) || status=$?
  if [[ $status != "$2" || $output != "${3:-}" ]]; then
    echo "node $1: status $status, output: $output"
    failed=1
  fi
}

old="found: tests/service needs Node.js 20 or newer (Debian 12's own nodejs is 18; nodejs 20 and newer come from NodeSource's Debian packages)"
expect v18.19.0 1 "Node.js v18.19.0 $old"
expect v19.9.0 1 "Node.js v19.9.0 $old"
expect v20.0.0 0
expect v20.20.2 0
expect v22.1.0 0
exit $failed
