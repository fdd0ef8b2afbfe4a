# The in-process tests of anno-export's job code, export model and files
# link the export library's objects (anno_export_static), and the module's objects (in testutil) again
# after it, for the library's references to them; those that read outputs
# as a reader does, ICU.
find_package(ICU REQUIRED COMPONENTS uc i18n)
foreach(_test anno_export_job_test anno_export_model_test anno_export_files_test
        export_output_check_test anno_export_scrub_test anno_export_redaction_test
        anno_export_random_test anno_export_hidden_test)
  target_link_libraries(${_test} PRIVATE anno_export_static testutil ICU::uc ICU::i18n)
endforeach()
# The check after a write reads PDFs back through the helper the build made.
target_compile_definitions(export_output_check_test PRIVATE
  ANNO_PDF_HELPER="${CMAKE_BINARY_DIR}/tools/anno-pdf/anno-pdf")
if(TARGET anno-pdf)
  add_dependencies(export_output_check_test anno-pdf)
endif()
