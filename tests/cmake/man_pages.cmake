# Each tool's man page describes every option its --help prints, and
# renders without groff warnings.
foreach(_tool anno-export anno-find anno-convert engine-dump)
  add_test(NAME man_page.${_tool}
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/man_pages_check.py
      $<TARGET_FILE:${_tool}> ${PROJECT_SOURCE_DIR}/docs/man/${_tool}.1)
endforeach()
