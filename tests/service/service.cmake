# The local service (login provider and game service) runs its own tests with Node's test
# runner; its packages come from scripts/install-deps.sh.
find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
add_test(NAME service_node_tests
  COMMAND ${NODE_EXECUTABLE} --test ${CMAKE_CURRENT_LIST_DIR}/test/
  WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
set_tests_properties(service_node_tests PROPERTIES TIMEOUT 120)

# The C++ handles on the service (tests/support) have their own small test program.
if(TARGET tests_service)
  target_include_directories(tests_service PRIVATE ${CMAKE_SOURCE_DIR})
endif()
