#!/usr/bin/env bash
# scripts/install-deps.sh [--tests]: installs the Debian packages the build and the tests need,
# only those missing, and the npm packages of tools/ and tests/. With --tests, a Node.js older
# than an npm folder asks for ends it with status 1 before anything is built; without, the game
# (which needs no Node.js) goes on and that folder's packages are left out.
set -euo pipefail
for_tests=false
[[ ${1:-} == --tests ]] && for_tests=true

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
# Node.js may come from another source than Debian's packages; only its absence matters here
# (its version is checked below).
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
# file changes. A folder may ask for a newer Node.js than Debian 12's own (the local service
# does); each is checked before any is installed.
root=$(cd "$(dirname "$0")/.." && pwd)
folders=() too_old=()
for lock in "$root"/tools/*/package-lock.json "$root"/tests/*/package-lock.json; do
  [[ -e "$lock" ]] || continue
  dir=$(dirname "$lock")
  if "$root"/scripts/node-check.sh "${dir#"$root"/}"; then
    folders+=("$dir")
  else
    too_old+=("${dir#"$root"/}")
  fi
done
if ((${#too_old[@]})); then
  $for_tests && exit 1
  echo "install-deps: no npm packages in ${too_old[*]}: the game needs no Node.js and goes on, but online play" \
    "on this machine (the local service) needs the newer Node.js"
fi

for dir in "${folders[@]}"; do
  if [[ ! -e "$dir/node_modules/.package-lock.json" || "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]]; then
    echo "install-deps: npm ci in ${dir#"$root"/}"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done
