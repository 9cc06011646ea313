#!/usr/bin/env bash
# scripts/check-layers.sh over a small tree of its own: silent on the clean tree; then, one row at a
# time on a fresh copy of it, a file planted whose one fault must be named, or whose near miss must
# pass.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# put FOLDER FILE TEXT: FOLDER/FILE holds TEXT (\n between lines).
put() {
  mkdir -p "$(dirname "$1/$2")"
  printf '%b\n' "$3" >"$1/$2"
}

clean=$work/clean
git init -q "$clean"
put "$clean" rules/position.h 'int rank();'
put "$clean" board/hot_seat.h '#include "rules/position.h"'
put "$clean" board/gl/gl.h '#include <GL/gl.h>\n#include <EGL/egl.h>'
put "$clean" board/gl/scene.cpp '#include "gl.h"\nvoid clear() { glClear(GL_COLOR_BUFFER_BIT); }'
put "$clean" board/CMakeLists.txt 'find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
target_link_libraries(zirn_board_gl PUBLIC zirn_board # the board it draws
  OpenGL::OpenGL OpenGL::EGL)'
put "$clean" net/token_store.h '#include "rules/position.h"'
put "$clean" net/CMakeLists.txt 'target_link_libraries(zirn_net PUBLIC Threads::Threads)'
put "$clean" ui/text/x.h '#include "board/hot_seat.h"'
put "$clean" ui/shell/shell.h '#include "net/token_store.h"'
put "$clean" online/online_game.h '#include <ui/shell/shell.h>'
put "$clean" app/main.cpp '#include "online/online_game.h"\n#include "board/gl/scene.h"'
put "$clean" app/CMakeLists.txt 'target_link_libraries(zirn_app PRIVATE glfw)'
put "$clean" tools/models/main.cpp '#include "board/hot_seat.h"\n#include "mesh.h"'
put "$clean" tools/models/mesh.h '#include "rules/position.h"'
put "$clean" bench/main.cpp '#include "app/main.h"'

failed=0
# run TREE STATUS LINE CASE: the check over TREE ends with STATUS and prints LINE; else CASE is named.
run() {
  local output status=0
  output=$("$root/scripts/check-layers.sh" "$1" 2>&1) || status=$?
  if [[ $status != "$2" || $output != "$3" ]]; then
    echo "$4: status $status, output: $output"
    failed=1
  fi
}

# expect FILE TEXT STATUS [LINE]: run, on a copy of the clean tree with FILE holding TEXT.
expect() {
  local tree=$work/tree
  rm -rf "$tree"
  cp -a "$clean" "$tree"
  put "$tree" "$1" "$2"
  run "$tree" "$3" "${4:-}" "$1 holding '$2'"
}

run "$clean" 0 "" "the clean tree"
only_gl_rooms="OpenGL or EGL outside the gl rooms"
only_gl_libraries="but only zirn_board_gl and zirn_ui_gl link OpenGL or EGL"
# Each offence alone.
expect net/planted.cpp '#include "board/hot_seat.h"' 1 \
  "net/planted.cpp:1: includes board/hot_seat.h, but net uses only rules"
expect rules/planted.cpp '#include "../online/online_game.h"' 1 \
  "rules/planted.cpp:1: includes ../online/online_game.h (online/online_game.h), from a later layer"
expect board/gl/planted.cpp '#include "../../ui/shell/shell.h"' 1 \
  "board/gl/planted.cpp:1: includes ../../ui/shell/shell.h (ui/shell/shell.h), from a later layer"
expect board/planted.cpp '#include "ui/shell/shell.h"' 1 \
  "board/planted.cpp:1: includes ui/shell/shell.h, from a later layer"
expect online/planted.cpp '#include <app/main.h>' 1 \
  "online/planted.cpp:1: includes app/main.h, from a later layer"
expect tools/models/planted.cpp '#include "net/token_store.h"' 1 \
  "tools/models/planted.cpp:1: includes net/token_store.h, but tools uses only rules and board"
expect ui/shell/planted.cpp '#include <GL/gl.h>' 1 \
  "ui/shell/planted.cpp:1: includes GL/gl.h, $only_gl_rooms"
expect fuzz/planted.cpp '#include <EGL/egl.h>' 1 \
  "fuzz/planted.cpp:1: includes EGL/egl.h, $only_gl_rooms"
expect online/planted.cpp 'void clear() { glClear(0); }' 1 \
  "online/planted.cpp:1: glClear, $only_gl_rooms"
expect app/planted.cpp '#include "../board/gl/gl.h"' 1 \
  "app/planted.cpp:1: includes ../board/gl/gl.h (board/gl/gl.h), $only_gl_rooms"
expect board/planted.cpp '#include "gl/gl.h"' 1 \
  "board/planted.cpp:1: includes gl/gl.h (board/gl/gl.h), $only_gl_rooms"
expect net/CMakeLists.txt 'target_link_libraries(zirn_net PUBLIC Threads::Threads\n  OpenGL::GL)' 1 \
  "net/CMakeLists.txt:1: zirn_net links OpenGL::GL, $only_gl_libraries"
expect app/CMakeLists.txt 'find_package(OpenGL REQUIRED)' 1 \
  "app/CMakeLists.txt:1: finds OpenGL, $only_gl_libraries"
# Near misses: a relative include within ui, ui on net, a path out of the tree, the benchmarks' GL.
expect ui/shell/planted.cpp '#include "../text/x.h"' 0
expect ui/shell/planted.cpp '#include "net/token_store.h"' 0
expect rules/planted.cpp '#include "../../online/online_game.h"' 0
expect bench/planted.cpp '#include <GL/gl.h>\nvoid clear() { glClear(GL_COLOR_BUFFER_BIT); }' 0
exit $failed
