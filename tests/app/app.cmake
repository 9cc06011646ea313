# The command-line and pick-out tests run the real program with the generated models.
if(TARGET tests_app)
  add_dependencies(tests_app zirn-chess)
  if(TARGET zirn_models)
    add_dependencies(tests_app zirn_models)
  endif()
endif()
