/*
 * Writes the two-line message, then hands back a status the caller can return.
 */
#include "usage.h"

#include <iostream>

namespace annotools {

int usageError(const char* tool, const std::string& message) {
  std::cerr << tool << ": " << message << "\n"
            << "Try '" << tool << " --help' for more information.\n";
  return 2;
}

}  // namespace annotools
