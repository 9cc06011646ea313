# zirn_subsystem(NAME [EXCLUDE file...]): one static library per subsystem folder,
# made of every .cpp file in it, so that new files need no edit here. A folder
# with no sources yet makes no target.
function(zirn_subsystem name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(zirn_${name} STATIC ${sources})
  target_include_directories(zirn_${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# zirn_link_subsystems(TARGET KEYWORD name...): links the subsystem libraries that exist.
function(zirn_link_subsystems target keyword)
  foreach(lib ${ARGN})
    if(TARGET zirn_${lib})
      target_link_libraries(${target} ${keyword} zirn_${lib})
    endif()
  endforeach()
endfunction()

# zirn_program(NAME sources...): an executable at the top of the build tree.
function(zirn_program name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZIRN_OUTPUT_DIR})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
