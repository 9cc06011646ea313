#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build git pkg-config
  googletest libgtest-dev libbenchmark-dev
  libglfw3-dev libegl-dev libopengl-dev libegl-mesa0 libglx-mesa0 libgl1-mesa-dri
  libstb-dev libtinygltf-dev nlohmann-json3-dev libcurl4-openssl-dev
  fonts-dejavu-core
  xvfb xauth xdotool
  python3 openssl
  stockfish
  clang libclang-rt-dev
)
# Node.js may come from another source than Debian's packages; only its absence matters.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm folders with a lock file (the generators' tools in tools/ and the tests' local service in
# tests/service), each into its own git-ignored node_modules/, installed again when its lock
# file changes.
root=$(cd "$(dirname "$0")/.." && pwd)
for lock in "$root"/tools/*/package-lock.json "$root"/tests/*/package-lock.json; do
  [[ -e "$lock" ]] || continue
  dir=$(dirname "$lock")
  if [[ ! -e "$dir/node_modules/.package-lock.json" || "$lock" -nt "$dir/node_modules/.package-lock.json" ]]; then
    echo "install-deps: npm ci in ${dir#"$root"/}"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done
