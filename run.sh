#!/usr/bin/env bash
# Installs what is missing, builds a Release tree into build/ and runs the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build Release
exec build/zirn-bench search "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" 64 2000
