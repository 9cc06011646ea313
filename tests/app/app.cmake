# The command-line, pick-out and window tests run the real program with the generated
# models and text atlas.
if(TARGET tests_app)
  add_dependencies(tests_app zirn-chess)
  foreach(generated zirn_models zirn_text_atlas)
    if(TARGET ${generated})
      add_dependencies(tests_app ${generated})
    endif()
  endforeach()
endif()
