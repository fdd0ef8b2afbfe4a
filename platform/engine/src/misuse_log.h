// Misuse reports: calls that a real host would punish with a crash or a
// corrupted heap (double free, unlock of an unlocked block, ...). Each is
// counted, kept as the last report and printed to stderr, so that tests can
// fail on them and tools show them. Reports may come from any thread.
#ifndef ENGINE_MISUSE_LOG_H
#define ENGINE_MISUSE_LOG_H

#include <cstdint>
#include <mutex>
#include <string>

namespace engine {

class MisuseLog {
 public:
  void report(const std::string& message);
  uint64_t count();
  std::string last();
  void reset();

 private:
  std::mutex mutex_;
  uint64_t count_ = 0;
  std::string last_;
};

}  // namespace engine

#endif  // ENGINE_MISUSE_LOG_H
