# End-to-end cases of tests/e2e/batch_e2e.py (output names, the manifest,
# shards one by one and under GNU parallel, results, --resume, a killed
# run), on the prefix that the e2e.install fixture installs
# (anno_export_e2e.cmake, which defines anno_add_e2e_cases).
if(COMMAND anno_add_e2e_cases)
  anno_add_e2e_cases(${PROJECT_SOURCE_DIR}/tests/e2e/batch_e2e.py 300)
endif()
