# The online controller's tests build the real shell, measured with the generated text atlas.
if(TARGET tests_online)
  add_dependencies(tests_online zirn_text_atlas)
endif()
