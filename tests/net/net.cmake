# The client tests run a small sender in processes of its own, with stand-in libcurl files
# (built by the tests with the C compiler) on LD_LIBRARY_PATH.
if(TARGET tests_net)
  add_executable(net_send_probe ${CMAKE_CURRENT_LIST_DIR}/probe/send_probe.cpp)
  target_link_libraries(net_send_probe PRIVATE zirn_net)
  add_dependencies(tests_net net_send_probe)
  target_compile_definitions(tests_net PRIVATE
    ZIRN_SEND_PROBE="$<TARGET_FILE:net_send_probe>" ZIRN_C_COMPILER="${CMAKE_C_COMPILER}")
endif()
