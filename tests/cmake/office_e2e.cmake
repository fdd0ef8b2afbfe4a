# The end-to-end cases of tests/e2e/office_e2e.py: documents and mail made
# by Python's zipfile and email packages, through the installed tools.
set(ANNO_OFFICE_E2E_SCRIPT ${PROJECT_SOURCE_DIR}/tests/e2e/office_e2e.py)
if(EXISTS /usr/bin/python3)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ANNO_OFFICE_E2E_SCRIPT})
  execute_process(COMMAND /usr/bin/python3 ${ANNO_OFFICE_E2E_SCRIPT} --list
    OUTPUT_VARIABLE _office_cases OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE _office_rc)
  if(NOT _office_rc EQUAL 0)
    message(FATAL_ERROR "tests/e2e/office_e2e.py --list failed (${_office_rc})")
  endif()
  foreach(_case IN LISTS _office_cases)
    add_test(NAME e2e.office.${_case}
      COMMAND /usr/bin/python3 ${ANNO_OFFICE_E2E_SCRIPT}
        --prefix ${ANNO_E2E_PREFIX} --work ${ANNO_E2E_WORK} ${_case})
    set_tests_properties(e2e.office.${_case} PROPERTIES
      FIXTURES_REQUIRED anno_e2e_prefix LABELS e2e TIMEOUT 120)
  endforeach()
endif()
