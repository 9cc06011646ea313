# The command-line, pick-out and window tests run the real program with the generated
# models and text atlas.
if(TARGET tests_app)
  zirn_runs_program(tests_app)
endif()
