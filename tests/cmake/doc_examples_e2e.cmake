# The documentation's runnable examples (tests/e2e/doc_examples_e2e.py), on
# the prefix that the e2e.install fixture installs. The case list comes
# from the documents, so editing one reconfigures. A python block skips
# (exit 77) under the sanitizers and when the binding was not built.
if(COMMAND anno_add_e2e_cases)
  file(GLOB _docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/README.md ${_docs})
  anno_add_e2e_cases(${PROJECT_SOURCE_DIR}/tests/e2e/doc_examples_e2e.py 120
    SKIP_RETURN_CODE 77 ENVIRONMENT ANNO_SANITIZE=$<IF:$<BOOL:${ANNO_SANITIZE}>,ON,OFF>)
endif()
