// MisuseLog: count, remember, print.
#include "misuse_log.h"

#include <cstdio>

namespace engine {

// Counts misuse reports, keeps the latest and prints each to stderr, with one mutex around all
// state; last() returns a copy, so callers hold no reference into it.
void MisuseLog::report(const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++count_;
  last_ = message;
  std::fprintf(stderr, "engine: misuse: %s\n", message.c_str());
}

uint64_t MisuseLog::count() {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

std::string MisuseLog::last() {
  std::lock_guard<std::mutex> lock(mutex_);
  return last_;
}

void MisuseLog::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  count_ = 0;
  last_.clear();
}

}  // namespace engine
