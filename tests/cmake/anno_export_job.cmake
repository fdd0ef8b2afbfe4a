# The in-process tests of anno-export's job code and model link the tool's library,
# and the module's objects (in testutil) again after it, for the library's
# references to them.
target_link_libraries(anno_export_job_test PRIVATE anno_export_job testutil)
target_link_libraries(anno_export_model_test PRIVATE anno_export_job testutil)
