# End-to-end cases of tests/e2e/export_e2e.py (pages, the json format, names
# and ways of reading, batch companions, refused inputs), each a ctest test
# on the prefix that the e2e.install fixture installs (anno_export_e2e.cmake).
set(ANNO_EXPORT_E2E_SCRIPT ${PROJECT_SOURCE_DIR}/tests/e2e/export_e2e.py)
if(NOT EXISTS /usr/bin/python3)
  return()
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ANNO_EXPORT_E2E_SCRIPT})
execute_process(COMMAND /usr/bin/python3 ${ANNO_EXPORT_E2E_SCRIPT} --list
  OUTPUT_VARIABLE _export_cases OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE _export_rc)
if(NOT _export_rc EQUAL 0)
  message(FATAL_ERROR "tests/e2e/export_e2e.py --list failed (${_export_rc})")
endif()
foreach(_case IN LISTS _export_cases)
  add_test(NAME e2e.${_case}
    COMMAND /usr/bin/python3 ${ANNO_EXPORT_E2E_SCRIPT}
      --prefix ${CMAKE_BINARY_DIR}/e2e-prefix --work ${CMAKE_BINARY_DIR}/e2e-work ${_case})
  set_tests_properties(e2e.${_case} PROPERTIES
    FIXTURES_REQUIRED anno_e2e_prefix LABELS e2e TIMEOUT 300)
endforeach()
