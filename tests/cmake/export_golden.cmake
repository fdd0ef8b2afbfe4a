# Golden outputs (tests/e2e/golden_e2e.py): the installed tools' outputs of
# the examples, the fixtures and a generated corpus, byte for byte as
# tests/data/export-golden/ keeps them, on the prefix that the e2e.install
# fixture installs (anno_export_e2e.cmake).
if(COMMAND anno_add_e2e_cases)
  anno_add_e2e_cases(${PROJECT_SOURCE_DIR}/tests/e2e/golden_e2e.py 300)
endif()
