# The documentation's runnable examples (tests/e2e/doc_examples_e2e.py), on
# the prefix that the e2e.install fixture installs. The case list comes
# from the documents, so editing one reconfigures. A python block skips
# (exit 77) under the sanitizers and when the binding was not built.
if(COMMAND anno_add_e2e_cases)
  file(GLOB _docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/README.md ${_docs})
  if(ANNO_SANITIZE)
    set(_doc_sanitize ON)
  else()
    set(_doc_sanitize OFF)
  endif()
  anno_add_e2e_cases(${PROJECT_SOURCE_DIR}/tests/e2e/doc_examples_e2e.py 120
    SKIP_RETURN_CODE 77 ENVIRONMENT ANNO_SANITIZE=${_doc_sanitize})
endif()
