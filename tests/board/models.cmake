# The generated models: the test program runs the generator itself, the drawing tests load
# the models, and the Khronos glTF validator (installed by scripts/install-deps.sh) checks the
# files the build wrote.
if(TARGET tests_board AND TARGET zirn-models)
  target_compile_definitions(tests_board PRIVATE ZIRN_MODEL_GENERATOR="$<TARGET_FILE:zirn-models>")
  add_dependencies(tests_board zirn_models)
  find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
  set(model_files ${ZIRN_ASSET_DIR}/board/board.glb)
  foreach(piece pawn knight bishop rook queen king)
    list(APPEND model_files ${ZIRN_ASSET_DIR}/pieces/${piece}.glb)
  endforeach()
  add_test(NAME GeneratedModels.PassTheKhronosValidator
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/models/validate.mjs ${model_files})
endif()
if(TARGET tests_board_gl AND TARGET zirn_models)
  add_dependencies(tests_board_gl zirn_models)
endif()
