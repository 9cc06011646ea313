#!/usr/bin/env bash
# Installs what is missing, builds the game and its generated assets into the Release tree in
# build/ (./test.sh builds the rest) and starts it: in a window on the display, or, without one,
# a short run under a virtual X server (Xvfb) that takes a screenshot (build/screenshot.png) and
# prints its PASS line. Arguments go to the game. The game needs no Node.js: with one older than
# the local service needs, it says so and goes on.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
# Configured as ./test.sh configures build/, so that a later ./test.sh builds only the rest.
scripts/build.sh build Release -DZIRN_WERROR=ON --target zirn_game
if [[ -n "${DISPLAY:-}" ]]; then
  exec build/zirn-chess "$@"
fi
echo "run.sh: no DISPLAY; a 30-frame screenshot run under Xvfb"
exec xvfb-run -a -s "-screen 0 1600x1200x24" build/zirn-chess --screenshot build/screenshot.png --frames 30 "$@"
