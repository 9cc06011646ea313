# The set-up's own check: a Node.js older than the local service needs is named before any build.
add_test(NAME node_check COMMAND ${CMAKE_CURRENT_LIST_DIR}/node_check_test.sh)
