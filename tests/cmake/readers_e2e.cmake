# End-to-end cases of tests/e2e/readers_e2e.py (hidden text of the readers'
# formats never written, searches over decoded text, refused formats), on
# the prefix that the e2e.install fixture installs.
if(COMMAND anno_add_e2e_cases)
  anno_add_e2e_cases(${PROJECT_SOURCE_DIR}/tests/e2e/readers_e2e.py 300)
endif()
