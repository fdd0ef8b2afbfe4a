# Browser test of the demo page (headless Chromium), on the prefix that the
# e2e.install fixture installs (anno_export_e2e.cmake). Skipped, not failed,
# where Chromium is not installed.
if(EXISTS /usr/bin/python3)
  add_test(NAME e2e.browser
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/e2e/browser_test.py
      --prefix ${CMAKE_BINARY_DIR}/e2e-prefix --work ${CMAKE_BINARY_DIR}/e2e-work)
  set_tests_properties(e2e.browser PROPERTIES
    FIXTURES_REQUIRED anno_e2e_prefix SKIP_RETURN_CODE 77 LABELS "e2e;browser"
    TIMEOUT 300)
endif()
