// The process-wide engine object: every piece of state behind the services
// and the engine API (handles, host memory, misuse reports, call counts and
// faults). There is no engine-wide lock: each part keeps its own, split so
// that calls on different documents meet none in common (documents live in
// shards of the handle table, host blocks in shards of the block table,
// call counts in stripes per thread). Fault state lives here rather than in
// loose globals so that EngineClearFaults resets all of it at once.
#ifndef ENGINE_ENGINE_STATE_H
#define ENGINE_ENGINE_STATE_H

#include <atomic>

#include "fault_injector.h"
#include "handle_table.h"
#include "host_memory.h"
#include "misuse_log.h"

namespace engine {

class Engine {
 public:
  // The one engine; never destroyed, so that blocks and documents stay
  // valid for code that runs during process exit. Inline: every service
  // call starts here.
  static Engine& instance() {
    static Engine* engine = new Engine;
    return *engine;
  }

  HandleTable& handles() { return handles_; }
  HostMemory& memory() { return memory_; }
  MisuseLog& misuse() { return misuse_; }
  FaultInjector& faults() { return faults_; }
  // Whether the test interface installed the fault injector: service calls
  // count and fail only then. A relaxed load of a flag that is set once,
  // so that every service call of a program that never installs it pays
  // one well-predicted branch; the injector keeps its own order.
  static bool faultsInstalled() { return faultsInstalled_.load(std::memory_order_relaxed); }
  void installFaults() { faultsInstalled_.store(true, std::memory_order_release); }

 private:
  Engine() : memory_(&misuse_) {}

  MisuseLog misuse_;
  HostMemory memory_;
  HandleTable handles_;
  FaultInjector faults_;
  static inline std::atomic<bool> faultsInstalled_{false};
};

}  // namespace engine

#endif  // ENGINE_ENGINE_STATE_H
