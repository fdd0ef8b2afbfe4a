# The in-process tests of anno-export's job code, export model and files
# link the tool's library, and the module's objects (in testutil) again
# after it, for the library's references to them; those that read outputs
# as a reader does, ICU.
find_package(ICU REQUIRED COMPONENTS uc i18n)
foreach(_test anno_export_job_test anno_export_model_test anno_export_files_test
        anno_export_scrub_test anno_export_redaction_test anno_export_random_test
        anno_export_hidden_test)
  target_link_libraries(${_test} PRIVATE anno_export_job testutil ICU::uc ICU::i18n)
endforeach()
