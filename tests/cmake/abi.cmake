# Each shared library exports exactly the names of its list in tests/abi/.
foreach(lib anno nuk engine anno_export)
  add_test(NAME abi_${lib}
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/abi_check.py
      ${PROJECT_SOURCE_DIR}/tests/abi/$<TARGET_FILE_BASE_NAME:${lib}>.symbols
      $<TARGET_FILE:${lib}>)
endforeach()
