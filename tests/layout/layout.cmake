# The layout the README states: layers that run one way, and OpenGL and EGL only in the gl/
# rooms and the benchmarks (scripts/check-layers.sh reads every source of the tree).
add_test(NAME layout COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layers.sh)
