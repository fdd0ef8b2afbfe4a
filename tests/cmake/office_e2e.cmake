# End-to-end cases of tests/e2e/office_e2e.py (documents and mail made by
# Python's zipfile and email packages: hidden places numbered and never
# written, --detect email everywhere, decoded mail, a refused package), on
# the prefix that the e2e.install fixture installs.
if(COMMAND anno_add_e2e_cases)
  anno_add_e2e_cases(${PROJECT_SOURCE_DIR}/tests/e2e/office_e2e.py 120)
endif()
