// The frame of every host service entry point: it keeps C++ exceptions
// from crossing the C boundary and, once a test installed the fault
// injector (anno/engine_testing.h), counts the call and answers an injected
// fault instead of running the body. Without it the only cost is one
// branch on a pointer that never changes. It takes no lock: the body locks
// what it uses (a document's shard, a block's shard).
#ifndef ENGINE_SERVICE_CALL_H
#define ENGINE_SERVICE_CALL_H

#include <cstdint>
#include <new>

#include "engine_state.h"
#include "result_codes.h"

namespace engine {

// For services that answer a result code: a fault answers its code.
template <typename Body>
uint32_t serve(Service service, Body&& body) {
  Engine& engine = Engine::instance();
  uint32_t code = 0;
  FaultInjector* faults = engine.installedFaults();
  if (faults != nullptr && faults->onCall(service, &code)) return code;
  try {
    return body(engine);
  } catch (const std::bad_alloc&) {
    return kAllocFailed;
  } catch (...) {
    return kFailed;
  }
}

// For services that answer a value: a fault, like any failure, answers
// `failed`.
template <typename T, typename Body>
T serveValue(Service service, T failed, Body&& body) {
  Engine& engine = Engine::instance();
  uint32_t code = 0;
  FaultInjector* faults = engine.installedFaults();
  if (faults != nullptr && faults->onCall(service, &code)) return failed;
  try {
    return body(engine);
  } catch (...) {
    return failed;
  }
}

}  // namespace engine

#endif  // ENGINE_SERVICE_CALL_H
