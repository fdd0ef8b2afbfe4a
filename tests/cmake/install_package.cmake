# Installs the build into a scratch prefix and builds an outside C program
# against it through find_package(anno CONFIG) and through pkg-config. Sanitizer builds
# skip it: their libraries need the sanitizer runtime in every consumer.
if(NOT ANNO_SANITIZE)
  set(_prefix ${CMAKE_BINARY_DIR}/install-test)
  add_test(NAME install_package
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${CMAKE_BINARY_DIR}
      -DPREFIX=${_prefix}
      -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/consumer
      -DGENERATOR=${CMAKE_GENERATOR}
      -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
      -DC_COMPILER=${CMAKE_C_COMPILER}
      -DABI_CHECK=${CMAKE_CURRENT_SOURCE_DIR}/abi_check.py
      -DABI_LISTS=${CMAKE_CURRENT_SOURCE_DIR}/abi
      -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/run_install_test.cmake.in)
endif()
