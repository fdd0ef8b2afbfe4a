# End-to-end cases of tests/e2e/pdf_pages_e2e.py (the pdf format of a PDF
# input: its own pages with the redactions burnt in), on the prefix that
# the e2e.install fixture installs (anno_export_e2e.cmake defines
# anno_add_e2e_cases).
if(COMMAND anno_add_e2e_cases)
  anno_add_e2e_cases(${PROJECT_SOURCE_DIR}/tests/e2e/pdf_pages_e2e.py 120)
endif()
