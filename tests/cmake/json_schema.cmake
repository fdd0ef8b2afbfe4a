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

# A highlight without "style" and a range with a misspelt member.
set(ANNO_SCHEMA_BAD ${CMAKE_CURRENT_BINARY_DIR}/annotation_schema_bad.json)
file(WRITE ${ANNO_SCHEMA_BAD}
  "[{\"type\":\"hl-text\",\"range\":{\"acc\":1,\"acend\":4}}]\n")
add_test(NAME annotation_schema_rejects
         COMMAND /usr/bin/python3 -m jsonschema -i ${ANNO_SCHEMA_BAD} ${ANNO_SCHEMA})
set_tests_properties(annotation_schema_rejects PROPERTIES WILL_FAIL TRUE)
