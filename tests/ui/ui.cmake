# The UI tests read the generated text atlas, run its generator once more, and draw
# through the headless EGL context of the application library.
if(TARGET tests_ui)
  add_dependencies(tests_ui zirn_text_atlas)
  zirn_link_subsystems(tests_ui PRIVATE app)
  target_compile_definitions(tests_ui PRIVATE
    ZIRN_TEXT_ATLAS_TOOL="$<TARGET_FILE:zirn-text-atlas>" ZIRN_ATLAS_FONT="${ZIRN_ATLAS_FONT}")
endif()
