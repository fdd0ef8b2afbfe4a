// The frame of every host service entry point: it keeps C++ exceptions
// from crossing the C boundary and, once a test installed the fault
// injector (anno/engine_testing.h), counts the call and answers an injected
// fault instead of running the body. Without it the only cost is one
// predictable branch on a flag that never changes; the injector is called
// out of line. It takes no lock: the body locks what it uses (a
// document's shard, a block's shard).
#ifndef ENGINE_SERVICE_CALL_H
#define ENGINE_SERVICE_CALL_H

#include <cstdint>
#include <new>

#include "engine_state.h"
#include "result_codes.h"

namespace engine {

// Counts the call in the installed fault injector; true when a fault
// fires for it, with its code in *code. Out of line and cold, so that
// serve inlines the flag's test alone.
[[gnu::cold, gnu::noinline]] bool injectedFault(Service service, uint32_t* code);

// For services that answer a result code: a fault answers its code.
template <typename Body>
uint32_t serve(Service service, Body&& body) {
  uint32_t code = 0;
  if (__builtin_expect(Engine::faultsInstalled(), 0) && injectedFault(service, &code)) return code;
  Engine& engine = Engine::instance();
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
  uint32_t code = 0;
  if (__builtin_expect(Engine::faultsInstalled(), 0) && injectedFault(service, &code))
    return failed;
  Engine& engine = Engine::instance();
  try {
    return body(engine);
  } catch (...) {
    return failed;
  }
}

}  // namespace engine

#endif  // ENGINE_SERVICE_CALL_H
