# End-to-end cases of tests/e2e/import_e2e.py (annotation files as other
# programs write them: member order, units, quotes, warnings and notices),
# on the prefix that the e2e.install fixture installs (anno_export_e2e.cmake,
# which defines anno_add_e2e_cases and is included before this file).
if(COMMAND anno_add_e2e_cases)
  anno_add_e2e_cases(${PROJECT_SOURCE_DIR}/tests/e2e/import_e2e.py 120)
endif()
