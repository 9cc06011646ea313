#!/usr/bin/env bash
# Checks the layout that the README states, over every source file of the tree:
# - layers run one way, rules → board → net → ui → online → app → bench: no folder includes one
#   after it; the asset generators in tools/ use rules and board alone;
# - only the gl/ rooms (board/gl/, ui/gl/) and the benchmarks touch OpenGL or EGL: elsewhere no
#   GL or EGL header, no GL_ or EGL_ name, no GL type and no gl or egl function.
# Prints each offence as FILE: what; exit status 1 if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(rules board net ui online app bench)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$((2 * i)); done
rank[tools]=3  # between board and net: it may use rules and board

failed=0
offence() {
  echo "$1: $2"
  failed=1
}

sources() { git ls-files --cached --others --exclude-standard -- "$@" | grep -E '\.(h|c|cpp)$' || true; }

mapfile -t layered < <(sources "${layers[@]}" tools)
while IFS=: read -r file included; do
  from=${file%%/*} included=${included#*[<\"]} to=${included%%/*}
  [[ -n ${rank[$to]:-} && $to != "$from" ]] || continue
  ((rank[$to] < rank[$from])) || offence "$file" "includes $included, from a later layer"
done < <(grep -HoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]+' "${layered[@]}" || true)

# The names of OpenGL and EGL as their headers declare them.
gl_names=$(mktemp)
trap 'rm -f "$gl_names"' EXIT
grep -ohE '\b(gl|egl)[A-Z][A-Za-z0-9_]*' /usr/include/GL/glcorearb.h /usr/include/GL/gl.h /usr/include/EGL/egl.h \
  /usr/include/EGL/eglext.h | sort -u >"$gl_names"

mapfile -t plain < <(sources rules board ui net online app tools fuzz ':!board/gl/' ':!ui/gl/')
while IFS=: read -r file line text; do
  offence "$file:$line" "$text"
done < <({
  grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]((GL|EGL|GLES[0-9]*|KHR)/|board/gl/gl\.h)' "${plain[@]}"
  grep -HnoE '\b(GL|EGL)_[A-Za-z0-9_]+|\bGL(enum|uint|int|ubyte|float|sizei|boolean|bitfield|char|void)\b|\bEGL[A-Z][a-z][A-Za-z]*\b' "${plain[@]}"
  grep -HnowFf "$gl_names" "${plain[@]}"
} || true)

exit $failed
