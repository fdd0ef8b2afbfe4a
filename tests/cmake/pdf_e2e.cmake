# End-to-end tests of PDF input (tests/e2e/pdf_e2e.py): the installed
# anno-pdf helper and anno-export over PDFs the tests make. Left out when
# the helper is not built (poppler or Tesseract missing).
if(COMMAND anno_add_e2e_cases AND TARGET anno-pdf)
  anno_add_e2e_cases(${PROJECT_SOURCE_DIR}/tests/e2e/pdf_e2e.py 120)
endif()
