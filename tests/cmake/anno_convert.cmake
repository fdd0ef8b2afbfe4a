# anno-convert: the unit tests of its reading and writing (the *_test.cc
# loop builds them; they also need the library).
target_link_libraries(convert_producers_test PRIVATE annoconvert)
