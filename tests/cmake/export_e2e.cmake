# End-to-end cases of tests/e2e/export_e2e.py (pages, the json format, names
# and ways of reading, batch companions, refused inputs), on the prefix that
# the e2e.install fixture installs (anno_export_e2e.cmake, which defines
# anno_add_e2e_cases and is included before this file).
if(COMMAND anno_add_e2e_cases)
  anno_add_e2e_cases(${PROJECT_SOURCE_DIR}/tests/e2e/export_e2e.py 300)
endif()
