# End-to-end cases of tests/e2e/completion_e2e.py (the installed bash
# completion of each tool), on the prefix that the e2e.install fixture
# installs (anno_export_e2e.cmake defines anno_add_e2e_cases).
if(COMMAND anno_add_e2e_cases)
  anno_add_e2e_cases(${PROJECT_SOURCE_DIR}/tests/e2e/completion_e2e.py 60)
endif()
