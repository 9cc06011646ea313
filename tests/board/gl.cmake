# The GL tests make their context with the application's headless EGL context.
if(TARGET tests_board AND TARGET zirn_app)
  target_link_libraries(tests_board PRIVATE zirn_app)
endif()
