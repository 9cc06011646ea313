#!/usr/bin/env bash
# Installs what is missing, builds a Release tree into build/ and starts the game: in a window
# on the display, or, without one, a short run under a virtual X server (Xvfb) that takes a
# screenshot (build/screenshot.png) and prints its PASS line. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build Release
if [[ -n "${DISPLAY:-}" ]]; then
  exec build/zirn-chess "$@"
fi
echo "run.sh: no DISPLAY; a 30-frame screenshot run under Xvfb"
exec xvfb-run -a -s "-screen 0 1600x1200x24" build/zirn-chess --screenshot build/screenshot.png --frames 30 "$@"
