#!/usr/bin/env bash
# scripts/check-layers.sh [ROOT]: checks the layout that the README states, over every source file
# of the tree at ROOT (default: this repository):
# - layers run one way, rules → board → net → ui → online → app → bench: a folder includes only
#   the layers before it; net uses only rules, and the asset generators in tools/ rules and board;
# - only the gl/ rooms (board/gl/, ui/gl/) and the benchmarks touch OpenGL or EGL: elsewhere no
#   GL or EGL header (nor board/gl/gl.h), no GL_ or EGL_ name, no GL type and no gl or egl function;
# - only the gl rooms' libraries link OpenGL or EGL, in the CMake files of the product folders.
# Includes are read as the compiler finds them: a quoted one beside the including file first (a
# ./ or ../ one always), else from ROOT, the one include folder the libraries add.
# Prints each offence as FILE:LINE: what, and why; exit status 1 if there is one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

order=(rules board net ui online app bench)
# What a folder may include besides itself: the layers before it, or less where the README says so.
declare -A may_use=([net]=rules [tools]="rules board") place
for i in "${!order[@]}"; do
  place[${order[$i]}]=$i
  [[ -n ${may_use[${order[$i]}]+set} ]] || may_use[${order[$i]}]=${order[*]:0:i}
done
folders=("${order[@]}" tools fuzz)
gl_rooms=(board/gl/ ui/gl/)
gl_libraries=(zirn_board_gl zirn_ui_gl)
# The benchmarks call GL themselves, to clear a window of their own and to wait for a render.
gl_programs=(bench/)
gl_away="OpenGL or EGL outside the gl rooms"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
offence() {
  echo "$1: $2"
  failed=1
}

listed() { git ls-files --cached --others --exclude-standard -- "$@"; }
sources() { listed "$@" | grep -E '\.(h|c|cpp)$' || true; }

# Whether FILE calls GL itself.
calls_gl() {
  local folder
  for folder in "${gl_rooms[@]}" "${gl_programs[@]}"; do [[ $1 != "$folder"* ]] || return 0; done
  return 1
}

# resolve FILE KIND PATH: sets $resolved to the file that `#include KIND PATH` in FILE names,
# from ROOT, with . and .. folded away (a path out of the tree keeps its leading ..).
resolve() {
  local - path=$3 part kept=() IFS=/
  set -f
  if [[ $path == ./* || $path == ../* || ($2 == '"' && -e ${1%/*}/$path) ]]; then
    path=${1%/*}/$path
  fi
  for part in $path; do
    case $part in
      . | '') ;;
      ..) if ((${#kept[@]})) && [[ ${kept[-1]} != .. ]]; then unset 'kept[-1]'; else kept+=(..); fi ;;
      *) kept+=("$part") ;;
    esac
  done
  resolved="${kept[*]}"
}

mapfile -t all < <(sources "${folders[@]}")
# Read from a file, not a pipe: bash reads a pipe a byte at a time.
grep -HnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]+' "${all[@]}" >"$work/includes" || true
while IFS=: read -r file line directive; do
  written=${directive#*include} written=${written#"${written%%[<\"]*}"}
  kind=${written:0:1} written=${written:1}
  resolve "$file" "$kind" "$written"
  [[ $resolved == "$written" ]] || written+=" ($resolved)"
  from=${file%%/*} to=${resolved%%/*}
  if [[ -n ${may_use[$from]+set} && -n $to && -n ${place[$to]:-} && $to != "$from" && " ${may_use[$from]} " != *" $to "* ]]; then
    if [[ -n ${place[$from]:-} ]] && ((place[$to] > place[$from])); then
      offence "$file:$line" "includes $written, from a later layer"
    else
      offence "$file:$line" "includes $written, but $from uses only ${may_use[$from]// / and }"
    fi
  fi
  if ! calls_gl "$file" && [[ $resolved =~ ^(GL|EGL|GLES[0-9]*|KHR)/ || $resolved == board/gl/gl.h ]]; then
    offence "$file:$line" "includes $written, $gl_away"
  fi
done <"$work/includes"

# The names of OpenGL and EGL as their headers declare them.
grep -ohE '\b(gl|egl)[A-Z][A-Za-z0-9_]*' /usr/include/GL/glcorearb.h /usr/include/GL/gl.h /usr/include/EGL/egl.h \
  /usr/include/EGL/eglext.h | sort -u >"$work/gl_names"

mapfile -t plain < <(sources "${folders[@]}" "${gl_rooms[@]/#/:!}" "${gl_programs[@]/#/:!}")
while IFS=: read -r file line name; do
  offence "$file:$line" "$name, $gl_away"
done < <({
  grep -HnoE '\b(GL|EGL)_[A-Za-z0-9_]+|\bGL(enum|uint|int|ubyte|float|sizei|boolean|bitfield|char|void)\b|\bEGL[A-Z][a-z][A-Za-z]*\b' "${plain[@]}"
  grep -HnowFf "$work/gl_names" "${plain[@]}"
} || true)

# What the product's CMake files link; a target_link_libraries call may span lines.
mapfile -t cmake_files < <(listed "${folders[@]}" "${gl_programs[@]/#/:!}" | grep -E '(^|/)(CMakeLists\.txt|[^/]*\.cmake)$' || true)
python3 - "${gl_libraries[*]}" "${cmake_files[@]}" <<'EOF' || failed=1
import re, sys

gl_libraries, files = sys.argv[1].split(), sys.argv[2:]
gl = re.compile(r'(-l|lib)?(GL|EGL|GLES\w*|OpenGL)(\.so[.0-9]*)?|OpenGL::\w+|\$\{OPENGL_\w+\}')
why = f"but only {' and '.join(gl_libraries)} link OpenGL or EGL"
offences = []
for name in files:
    text = re.sub(r'#.*', '', open(name).read())  # comments out, their lines kept
    at = lambda call: f"{name}:{text.count(chr(10), 0, call.start()) + 1}"
    gl_linked = False
    for call in re.finditer(r'\btarget_link_libraries\s*\(([^)]*)\)', text, re.I):
        target, *items = call[1].split()
        for item in filter(gl.fullmatch, items):
            if target in gl_libraries:
                gl_linked = True
            else:
                offences.append(f"{at(call)}: {target} links {item}, {why}")
    # Finding OpenGL is for a gl library to link it.
    if not gl_linked:
        offences += [f"{at(call)}: finds OpenGL, {why}"
                     for call in re.finditer(r'\bfind_package\s*\(\s*OpenGL\b', text, re.I)]
for offence in offences:
    print(offence)
sys.exit(1 if offences else 0)
EOF

exit $failed
