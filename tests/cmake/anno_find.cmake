# anno-find: its man page, the unit tests of the searches (export/find/: the
# *_test.cc loop builds them; they also need the library) and the
# end-to-end cases of tests/e2e/find_e2e.py on the installed tools.
foreach(_test search_detectors_test search_patterns_test search_names_test
              search_windows_test search_hidden_test)
  target_link_libraries(${_test} PRIVATE anno_export_static)
endforeach()

set(ANNO_FIND_E2E_SCRIPT ${PROJECT_SOURCE_DIR}/tests/e2e/find_e2e.py)
if(EXISTS /usr/bin/python3)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ANNO_FIND_E2E_SCRIPT})
  execute_process(COMMAND /usr/bin/python3 ${ANNO_FIND_E2E_SCRIPT} --list
    OUTPUT_VARIABLE _find_cases OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE _find_rc)
  if(NOT _find_rc EQUAL 0)
    message(FATAL_ERROR "tests/e2e/find_e2e.py --list failed (${_find_rc})")
  endif()
  foreach(_case IN LISTS _find_cases)
    add_test(NAME e2e.find.${_case}
      COMMAND /usr/bin/python3 ${ANNO_FIND_E2E_SCRIPT}
        --prefix ${ANNO_E2E_PREFIX} --work ${ANNO_E2E_WORK} ${_case})
    set_tests_properties(e2e.find.${_case} PROPERTIES
      FIXTURES_REQUIRED anno_e2e_prefix LABELS e2e TIMEOUT 120)
  endforeach()
endif()
