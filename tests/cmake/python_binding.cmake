# The Python binding's pytest files (python/tests/test_*.py), one ctest
# test each, run with the build tree's package (build/python) first on
# PYTHONPATH and the build's anno-export to compare with. They skip, with
# the reason, when the binding was not built, and under the sanitizers:
# CPython is no sanitized program, and loading sanitized libraries into it
# needs the runtime preloaded and reports the interpreter's own leaks (the
# library underneath is covered there by the C++ tests).
file(GLOB _python_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/python/tests/test_*.py)
foreach(_file ${_python_tests})
  get_filename_component(_name ${_file} NAME_WE)
  string(REGEX REPLACE "^test_" "python." _test ${_name})
  if(NOT ANNO_PYTHON_BINDING OR ANNO_SANITIZE)
    if(ANNO_SANITIZE)
      set(_why "skipped: the Python binding's tests do not run under the sanitizers (CPython would need the sanitizer runtime preloaded and leak checks of its own); the C++ tests cover the library")
    else()
      set(_why "skipped: the Python binding was not built (it needs pybind11-dev and python3-dev)")
    endif()
    add_test(NAME ${_test} COMMAND ${CMAKE_COMMAND} -E echo "${_why}")
    set_tests_properties(${_test} PROPERTIES LABELS "python;e2e" SKIP_REGULAR_EXPRESSION "^skipped: ")
    continue()
  endif()
  add_test(NAME ${_test}
    COMMAND ${ANNO_PYTHON} -m pytest -q -p no:cacheprovider --rootdir ${PROJECT_SOURCE_DIR}/python/tests
      --basetemp ${CMAKE_BINARY_DIR}/python-test-${_name} ${_file})
  # pytest exits 5 when a file skips as a whole (what it needs is missing).
  set_tests_properties(${_test} PROPERTIES LABELS "python;e2e" TIMEOUT 180 SKIP_RETURN_CODE 5
    ENVIRONMENT "PYTHONPATH=${CMAKE_BINARY_DIR}/python;PYTHONDONTWRITEBYTECODE=1;ANNO_EXPORT=$<TARGET_FILE:anno-export>;ANNO_FIND=$<TARGET_FILE:anno-find>;LC_ALL=C.UTF-8")
endforeach()
