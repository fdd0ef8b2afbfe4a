# End-to-end cases of tests/e2e/memory_e2e.py: the installed tools under an
# address-space limit refuse what does not fit (anno_export_e2e.cmake, which
# defines anno_add_e2e_cases, is included before this file). Skipped under
# the sanitizers, whose shadow memory no such limit leaves room for.
if(COMMAND anno_add_e2e_cases)
  if(ANNO_SANITIZE)
    set(_sanitize ON)
  else()
    set(_sanitize OFF)
  endif()
  anno_add_e2e_cases(${PROJECT_SOURCE_DIR}/tests/e2e/memory_e2e.py 60
    SKIP_RETURN_CODE 77 ENVIRONMENT ANNO_SANITIZE=${_sanitize})
endif()
