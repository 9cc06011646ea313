# The UI tests read the generated text atlas and run its generator once more; the drawing
# tests read the atlas too.
if(TARGET tests_ui)
  add_dependencies(tests_ui zirn_text_atlas)
  target_compile_definitions(tests_ui PRIVATE
    ZIRN_TEXT_ATLAS_TOOL="$<TARGET_FILE:zirn-text-atlas>" ZIRN_ATLAS_FONT="${ZIRN_ATLAS_FONT}")
endif()
if(TARGET tests_ui_gl)
  add_dependencies(tests_ui_gl zirn_text_atlas)
endif()
