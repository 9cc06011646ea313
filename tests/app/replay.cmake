# The replay scripts run the real program over the generated text atlas.
if(TARGET tests_app AND TARGET zirn_text_atlas)
  add_dependencies(tests_app zirn_text_atlas)
endif()
