# The steps of the filter tutorial (examples/filter/), run on the bundled
# letter: each must write the kept text, never the redacted telephone
# number, and a doubtful annotation file must stop it with nothing written.
foreach(step walk inserted styled)
  add_test(NAME filter_example.${step}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:filter_${step}> -DSTEP=${step}
      -DEXAMPLES=${PROJECT_SOURCE_DIR}/examples -DWORK=${CMAKE_CURRENT_BINARY_DIR}/filter_${step}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/run_filter_example.cmake.in)
endforeach()
