# The shell's tests measure text with the atlas generated into the build tree.
if(TARGET tests_ui AND TARGET zirn_text_atlas)
  add_dependencies(tests_ui zirn_text_atlas)
endif()
