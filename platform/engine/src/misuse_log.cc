// MisuseLog: count, remember, print.
#include "misuse_log.h"

#include <cstdio>

namespace engine {

void MisuseLog::report(const std::string& message) {
  ++count_;
  last_ = message;
  std::fprintf(stderr, "engine: misuse: %s\n", message.c_str());
}

void MisuseLog::reset() {
  count_ = 0;
  last_.clear();
}

}  // namespace engine
