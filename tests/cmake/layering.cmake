# The folders of src/ include each other one way, in the order of
# src/rooms.txt, and nothing under platform/ includes a file of src/.
add_test(NAME layering_check
  COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/layering_check.py
    ${PROJECT_SOURCE_DIR})
