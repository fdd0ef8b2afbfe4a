# End-to-end tests of anno-export as a user runs it: the build is installed
# into a scratch prefix (the e2e.install fixture), then each case of
# tests/e2e/e2e.py runs the installed tool and is a ctest test of its own.
set(ANNO_E2E_PREFIX ${CMAKE_BINARY_DIR}/e2e-prefix)
set(ANNO_E2E_WORK ${CMAKE_BINARY_DIR}/e2e-work)
set(ANNO_E2E_PYTHON /usr/bin/python3)
set(ANNO_E2E_SCRIPT ${PROJECT_SOURCE_DIR}/tests/e2e/e2e.py)

add_test(NAME e2e.install
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${ANNO_E2E_PREFIX})
set_tests_properties(e2e.install PROPERTIES FIXTURES_SETUP anno_e2e_prefix LABELS e2e)

if(NOT EXISTS ${ANNO_E2E_PYTHON})
  message(WARNING "${ANNO_E2E_PYTHON} not found: the anno-export end-to-end tests are left out")
  return()
endif()

# One ctest test e2e.CASE for each case of an e2e script. The case list
# comes from the script itself; editing it reconfigures. Arguments after
# the timeout are more test properties (name and value).
function(anno_add_e2e_cases script timeout)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${script} ${PROJECT_SOURCE_DIR}/tests/e2e/e2e_util.py)
  execute_process(COMMAND ${ANNO_E2E_PYTHON} ${script} --list
    OUTPUT_VARIABLE _cases OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${script} --list failed (${_rc})")
  endif()
  foreach(_case IN LISTS _cases)
    add_test(NAME e2e.${_case}
      COMMAND ${ANNO_E2E_PYTHON} ${script}
        --prefix ${ANNO_E2E_PREFIX} --work ${ANNO_E2E_WORK} ${_case})
    set_tests_properties(e2e.${_case} PROPERTIES
      FIXTURES_REQUIRED anno_e2e_prefix LABELS e2e TIMEOUT ${timeout} ${ARGN})
  endforeach()
endfunction()

anno_add_e2e_cases(${ANNO_E2E_SCRIPT} 120)
