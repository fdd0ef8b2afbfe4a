# End-to-end cases of tests/e2e/memory_e2e.py: the installed tools under an
# address-space limit refuse what does not fit (anno_export_e2e.cmake sets
# up the prefix). Skipped under the sanitizers, whose shadow memory no such
# limit leaves room for.
if(EXISTS ${ANNO_E2E_PYTHON})
  set(_script ${PROJECT_SOURCE_DIR}/tests/e2e/memory_e2e.py)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${_script} ${PROJECT_SOURCE_DIR}/tests/e2e/e2e_util.py)
  execute_process(COMMAND ${ANNO_E2E_PYTHON} ${_script} --list
    OUTPUT_VARIABLE _cases OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${_script} --list failed (${_rc})")
  endif()
  if(ANNO_SANITIZE)
    set(_sanitize ON)
  else()
    set(_sanitize OFF)
  endif()
  foreach(_case IN LISTS _cases)
    add_test(NAME e2e.${_case}
      COMMAND ${ANNO_E2E_PYTHON} ${_script}
        --prefix ${ANNO_E2E_PREFIX} --work ${ANNO_E2E_WORK} ${_case})
    set_tests_properties(e2e.${_case} PROPERTIES
      FIXTURES_REQUIRED anno_e2e_prefix LABELS e2e TIMEOUT 60 SKIP_RETURN_CODE 77
      ENVIRONMENT ANNO_SANITIZE=${_sanitize})
  endforeach()
endif()
