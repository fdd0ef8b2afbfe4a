# The Python binding's pytest files (python/tests/test_*.py), one ctest
# test each, run with the build tree's package (build/python) first on
# PYTHONPATH and the build's anno-export to compare with. They skip, with
# the reason, when the binding was not built.
#
# Under the sanitizers CPython, which is no sanitized program, runs them
# with the sanitizers' runtimes preloaded, so that the sanitized module and
# libraries report what they do wrong; leak checking is off there, since
# the interpreter keeps its own allocations to the end (the C++ tests
# check the library's leaks). Without the runtimes they skip.
file(GLOB _python_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/python/tests/test_*.py)
set(_python_env PYTHONPATH=${CMAKE_BINARY_DIR}/python PYTHONDONTWRITEBYTECODE=1
    ANNO_EXPORT=$<TARGET_FILE:anno-export> LC_ALL=C.UTF-8)
set(_python_skip "")
if(NOT ANNO_PYTHON_BINDING)
  set(_python_skip "skipped: the Python binding was not built (it needs pybind11-dev and python3-dev)")
elseif(ANNO_SANITIZE)
  set(_runtimes)
  foreach(_runtime libasan.so libubsan.so)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_runtime}
      OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${_path}" AND EXISTS "${_path}")
      list(APPEND _runtimes ${_path})
    endif()
  endforeach()
  list(LENGTH _runtimes _found)
  if(_found EQUAL 2)
    string(REPLACE ";" " " _preload "${_runtimes}")
    list(APPEND _python_env "LD_PRELOAD=${_preload}"
      ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:halt_on_error=1)
  else()
    set(_python_skip "skipped: the sanitizers' runtimes (libasan.so, libubsan.so) were not found for CPython to preload")
  endif()
endif()

foreach(_file ${_python_tests})
  get_filename_component(_name ${_file} NAME_WE)
  string(REGEX REPLACE "^test_" "python." _test ${_name})
  if(_python_skip)
    add_test(NAME ${_test} COMMAND ${CMAKE_COMMAND} -E echo "${_python_skip}")
    set_tests_properties(${_test} PROPERTIES LABELS "python;e2e" SKIP_REGULAR_EXPRESSION "^skipped: ")
    continue()
  endif()
  add_test(NAME ${_test}
    COMMAND ${ANNO_PYTHON} -m pytest -q -p no:cacheprovider --rootdir ${PROJECT_SOURCE_DIR}/python/tests
      --basetemp ${CMAKE_BINARY_DIR}/python-test-${_name} ${_file})
  # pytest exits 5 when a file skips as a whole (what it needs is missing).
  set_tests_properties(${_test} PROPERTIES LABELS "python;e2e" TIMEOUT 180 SKIP_RETURN_CODE 5
    ENVIRONMENT "${_python_env}")
endforeach()
