# Two game windows against the local service, driven through xdotool (tests/app/two_players):
# a program of its own, linked without GL since the windows are the real program. Its tests
# run one at a time, each with two windows and the service of its own.
file(GLOB two_players_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/two_players/*.cpp)
if(two_players_sources AND TARGET zirn-chess)
  zirn_test_program(tests_two_players board ${two_players_sources}
    RUNS_GL PROPERTIES RESOURCE_LOCK zirn_two_windows)
  zirn_link_subsystems(tests_two_players PRIVATE rules net)
  target_include_directories(tests_two_players PRIVATE ${CMAKE_SOURCE_DIR})
  zirn_runs_program(tests_two_players)
endif()
