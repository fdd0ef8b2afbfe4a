// The SYSNative host memory services over HostMemory.
#include "anno/host.h"
#include "service_call.h"

using engine::Engine;
using engine::serve;
using engine::serveValue;
using engine::Service;

extern "C" {

uint64_t SYSNativeAlloc(uint32_t size) {
  return serveValue<uint64_t>(Service::SYSNativeAlloc, 0,
                              [&](Engine& e) { return e.memory().alloc(size); });
}

void* SYSNativeLock(uint64_t handle) {
  return serveValue<void*>(Service::SYSNativeLock, nullptr,
                           [&](Engine& e) { return e.memory().lock(handle); });
}

uint32_t SYSNativeUnlock(uint64_t handle) {
  return serve(Service::SYSNativeUnlock, [&](Engine& e) { return e.memory().unlock(handle); });
}

uint64_t SYSNativeReAlloc(uint64_t handle, uint32_t newSize, uint32_t flags) {
  return serveValue<uint64_t>(Service::SYSNativeReAlloc, 0,
                              [&](Engine& e) { return e.memory().resize(handle, newSize, flags); });
}

uint32_t SYSNativeFree(uint64_t handle) {
  return serve(Service::SYSNativeFree, [&](Engine& e) { return e.memory().free(handle); });
}

}  // extern "C"
