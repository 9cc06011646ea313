#!/usr/bin/env bash
# scripts/node-check.sh FOLDER: whether the Node.js that `node --version` reports is as new as
# FOLDER's package.json asks (its engines field, ">=VERSION"). Silent with status 0 when it is, or
# when nothing is asked; else one line that names both versions and where a newer one comes from,
# and status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:?usage: scripts/node-check.sh FOLDER}

wanted=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1])).get("engines", {}).get("node", ""))' \
  "$folder/package.json")
[[ -n $wanted ]] || exit 0
if [[ ! $wanted =~ ^\>=[[:space:]]*([0-9]+(\.[0-9]+)*)$ ]]; then
  echo "node-check: $folder/package.json asks for Node.js \"$wanted\"; only \">=VERSION\" is understood" >&2
  exit 1
fi
needed=${BASH_REMATCH[1]}

found=$(node --version 2>/dev/null || true)
found=${found#v}
if [[ $found =~ ^[0-9]+(\.[0-9]+)*$ && $(printf '%s\n' "$needed" "$found" | sort -V | head -n 1) == "$needed" ]]; then
  exit 0
fi
[[ -n $found ]] && found="v$found found" || found="not found"
echo "Node.js $found: $folder needs Node.js $needed or newer (Debian 12's own nodejs is 18;" \
  "nodejs $needed and newer come from NodeSource's Debian packages)"
exit 1
