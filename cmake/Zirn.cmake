# zirn_subsystem(NAME [EXCLUDE file...]): one static library per subsystem folder,
# made of every .cpp file in it, so that new files need no edit here.
function(zirn_subsystem name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(zirn_${name} STATIC ${sources})
  target_include_directories(zirn_${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# zirn_program(NAME sources...): an executable at the top of the build tree.
function(zirn_program name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZIRN_OUTPUT_DIR})
endfunction()
