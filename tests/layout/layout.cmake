# The layout the README states: what each folder may include (layers that run one way, net on rules
# alone, the generators on rules and board), OpenGL and EGL only in the gl/ rooms and the
# benchmarks, and linked only by the gl rooms' libraries. scripts/check-layers.sh reads every
# source and the product's CMake files; layout_check plants each kind of offence in a small tree.
add_test(NAME layout COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layers.sh)
add_test(NAME layout_check COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_layers_test.sh)
