// The engine API for tests: accounting of host memory and handles, misuse
// reports, call counts and fault injection.
#include <cstdio>
#include <string>

#include "anno/engine_testing.h"
#include "engine_state.h"
#include "last_error.h"
#include "service_call.h"

using engine::Engine;
using engine::Service;

namespace {

// Runs `body` on the engine; each part of it locks what it reads or
// changes, and sums over its shards. Any call of the test interface
// installs the fault injector, so that service calls count from then on.
template <typename Body>
auto onEngine(Body&& body) {
  Engine& engine = Engine::instance();
  engine.installFaults();
  return body(engine);
}

// The service of `name`, or false after leaving a message and warning: a
// misspelt name in a test would otherwise inject nothing, silently.
bool knownService(const char* name, Service* service) {
  if (engine::serviceByName(name, service)) return true;
  std::string text =
      std::string("no host service named \"") + (name != nullptr ? name : "(null)") + "\"";
  engine::fail(ENGINE_EBADPARAM, text);
  std::fprintf(stderr, "engine: %s\n", text.c_str());
  return false;
}

}  // namespace

bool engine::injectedFault(Service service, uint32_t* code) {
  return Engine::instance().faults().onCall(service, code);
}

extern "C" {

uint64_t EngineLiveBlocks(void) {
  return onEngine([](Engine& e) { return e.memory().liveBlocks(); });
}

uint64_t EngineHeldLocks(void) {
  return onEngine([](Engine& e) { return e.memory().heldLocks(); });
}

uint64_t EngineMisuseCount(void) {
  return onEngine([](Engine& e) { return e.misuse().count(); });
}

const char* EngineLastMisuse(void) {
  // A copy per thread stays valid while other threads report.
  thread_local std::string copy;
  copy = onEngine([](Engine& e) { return e.misuse().last(); });
  return copy.c_str();
}

void EngineResetMisuse(void) {
  onEngine([](Engine& e) {
    e.misuse().reset();
    return 0;
  });
}

uint64_t EngineOpenViewCount(void) {
  return onEngine([](Engine& e) { return e.handles().openViews(); });
}

uint64_t EngineOpenContentCount(void) {
  return onEngine([](Engine& e) { return e.handles().openContents(); });
}

uint64_t EngineCallCount(const char* service) {
  Service s;
  if (!knownService(service, &s)) return 0;
  return onEngine([s](Engine& e) { return e.faults().callCount(s); });
}

const char* EngineServiceName(uint32_t index) { return engine::serviceName(index); }

void EngineResetCallCounts(void) {
  onEngine([](Engine& e) {
    e.faults().resetCallCounts();
    return 0;
  });
}

void EngineFailAlloc(uint32_t nth) {
  onEngine([nth](Engine& e) {
    e.faults().failCall(Service::SYSNativeAlloc, nth, ENGINE_EFAILED);
    return 0;
  });
}

void EngineFailRealloc(uint32_t nth) {
  onEngine([nth](Engine& e) {
    e.faults().failCall(Service::SYSNativeReAlloc, nth, ENGINE_EFAILED);
    return 0;
  });
}

void EngineFailCall(const char* service, uint32_t nth, uint32_t code) {
  Service s;
  if (!knownService(service, &s)) return;
  onEngine([=](Engine& e) {
    e.faults().failCall(s, nth, code);
    return 0;
  });
}

void EngineClearFaults(void) {
  onEngine([](Engine& e) {
    e.faults().clear();
    return 0;
  });
}

uint64_t EngineFaultsFired(void) {
  return onEngine([](Engine& e) { return e.faults().fired(); });
}

}  // extern "C"
