// The ODT reader on a package (see package_input.h), then a walk of what it read.
#include "package_input.h"
#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::readAndWalk(fuzz::packageOf(data, size), "fuzz.odt", "odt");
  return 0;
}
