# The JSON Schema of the annotation format: the bundled examples of
# docs/examples and every examples/*annotations*.json must validate
# against it, and a file that breaks it must not. Needs python3-jsonschema.
set(ANNO_SCHEMA ${PROJECT_SOURCE_DIR}/docs/annotation-format.schema.json)
file(GLOB ANNO_SCHEMA_EXAMPLES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/docs/examples/*.json
  ${PROJECT_SOURCE_DIR}/examples/*annotations*.json)
set(ANNO_SCHEMA_INSTANCES)
foreach(example ${ANNO_SCHEMA_EXAMPLES})
  list(APPEND ANNO_SCHEMA_INSTANCES -i ${example})
endforeach()
add_test(NAME annotation_schema
         COMMAND /usr/bin/python3 -m jsonschema ${ANNO_SCHEMA_INSTANCES} ${ANNO_SCHEMA})

# Files the import refuses or warns about: each must break the schema.
set(ANNO_SCHEMA_BAD_CASES
  "[{\"type\":\"hl-text\",\"range\":{\"acc\":1,\"acend\":4}}]"
  "[{\"type\":\"redaction\",\"range\":{\"start\":6,\"end\":11}}]"
  "[{\"type\":\"redaction\",\"range\":{\"acc\":\"6\",\"accend\":11}}]"
  "[{\"type\":\"redaction\",\"range\":{\"acc\":6,\"accend\":11.5}}]"
  "[{\"type\":\"redaction\",\"range\":{\"acc\":6,\"accend\":4294967301}}]"
  "[{\"type\":\"redacton\",\"range\":{\"acc\":6,\"accend\":11}}]"
  "[{\"type\":\"Redaction\",\"range\":{\"acc\":6,\"accend\":11}}]"
  "[{\"type\":\"redaction\",\"range\":{\"quote\":\"\"}}]"
  "[{\"type\":\"redaction\",\"range\":{\"quote\":6}}]"
  "[{\"type\":\"redaction\",\"range\":{\"acc\":6,\"accend\":11,\"prefix\":\"Ms \"}}]"
  "[{\"type\":\"hl-text\",\"range\":{\"acc\":1,\"accend\":4},\"style\":\"colour: red\"}]"
  "[{\"type\":\"hl-text\",\"range\":{\"acc\":1,\"accend\":4},\"style\":\"color: red; font-weight\"}]"
  "[{\"type\":\"redaction\",\"range\":{\"acc\":6,\"accend\":11,\"unit\":\"bytes\"}}]"
  "{\"unit\":\"codepoint\"}"
  "{\"unit\":\"chars\",\"annotations\":[]}")
set(ANNO_SCHEMA_BAD_INDEX 0)
foreach(bad ${ANNO_SCHEMA_BAD_CASES})
  set(ANNO_SCHEMA_BAD ${CMAKE_CURRENT_BINARY_DIR}/annotation_schema_bad_${ANNO_SCHEMA_BAD_INDEX}.json)
  file(WRITE ${ANNO_SCHEMA_BAD} "${bad}\n")
  add_test(NAME annotation_schema_rejects_${ANNO_SCHEMA_BAD_INDEX}
           COMMAND /usr/bin/python3 -m jsonschema -i ${ANNO_SCHEMA_BAD} ${ANNO_SCHEMA})
  set_tests_properties(annotation_schema_rejects_${ANNO_SCHEMA_BAD_INDEX} PROPERTIES WILL_FAIL TRUE)
  math(EXPR ANNO_SCHEMA_BAD_INDEX "${ANNO_SCHEMA_BAD_INDEX} + 1")
endforeach()

# What the import takes: whole numbers written as decimals, quoted ranges,
# members in any order, units.
set(ANNO_SCHEMA_GOOD ${CMAKE_CURRENT_BINARY_DIR}/annotation_schema_good.json)
file(WRITE ${ANNO_SCHEMA_GOOD}
  "[{\"type\":\"redaction\",\"range\":{\"acc\":6.0,\"accend\":1.1e1}},"
  "{\"type\":\"redaction\",\"range\":{\"quote\":\"Okafor\",\"prefix\":\"Ms \",\"suffix\":\",\"}},"
  "{\"range\":{\"acc\":1,\"accend\":4,\"unit\":\"utf8\"},\"style\":\"color: red;\",\"type\":\"hl-text\"}]\n")
set(ANNO_SCHEMA_WRAPPED ${CMAKE_CURRENT_BINARY_DIR}/annotation_schema_wrapped.json)
file(WRITE ${ANNO_SCHEMA_WRAPPED}
  "{\"annotations\":[{\"range\":{\"accend\":11,\"acc\":6},\"type\":\"redaction\"}],"
  "\"unit\":\"codepoint\"}\n")
add_test(NAME annotation_schema_accepts_a_wrapper
         COMMAND /usr/bin/python3 -m jsonschema -i ${ANNO_SCHEMA_WRAPPED} ${ANNO_SCHEMA})
add_test(NAME annotation_schema_accepts
         COMMAND /usr/bin/python3 -m jsonschema -i ${ANNO_SCHEMA_GOOD} ${ANNO_SCHEMA})
