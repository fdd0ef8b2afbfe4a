// The e-mail reader on a message, then a walk of what it read.
#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::readAndWalk(std::string(reinterpret_cast<const char*>(data), size), "fuzz.eml", "eml");
  return 0;
}
