// Call counts and injected faults of the host services, so that tests can
// see which services the module used and drive every error path of it.
// Counting takes no lock and, but past 64 threads at once, no atomic
// read-modify-write: a thread counts in a stripe it has to itself, and the
// stripes are summed on read; the list of pending faults has a lock of
// its own, taken on a call only while faults are pending.
#ifndef ENGINE_FAULT_INJECTOR_H
#define ENGINE_FAULT_INJECTOR_H

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

// Every service of anno/host.h.
enum class Service {
  SYSNativeAlloc,
  SYSNativeLock,
  SYSNativeUnlock,
  SYSNativeReAlloc,
  SYSNativeFree,
  DAGetHChunker,
  DARetrieveDocHandle,
  DASetAnno,
  DAGetAnno,
  DAGetOption,
  DASetOption,
  DAAddOptionItem,
  DAOpenDocument,
  DACloseDocument,
  DACopyExportStatusInfoFromHandle,
  CAOpenContent,
  CAReadFirst,
  CAReadNext,
  CASeek,
  CACloseContent,
  CHGetChangeItem,
  CHGetItemText,
  CHNextItemId,
  CHGetItemId,
  CHGetItem,
  CHGetItemCountById,
  CHGetRunFromItemId,
  CHGetRunInfo,
  CHGetSectionInfo,
  CHGetTagTypeListSize,
  CHGetTagsOfType,
  UTGetOSCharSet,
  Count
};

// The service of a function name; false for a name that is none.
bool serviceByName(const char* name, Service* service);
// The name of service number `index` in the order of Service, or null past
// the last.
const char* serviceName(uint32_t index);

class FaultInjector {
 public:
  // Counts one call of `service`; true when an injected fault fires for it,
  // with the code the call is to fail with in *code.
  bool onCall(Service service, uint32_t* code);
  // The nth call of `service` from now (1 = the next) fails with `code`
  // (0 is taken as 18). nth 0 injects nothing.
  void failCall(Service service, uint32_t nth, uint32_t code);
  void clear();
  uint64_t fired();

  uint64_t callCount(Service service) const;
  // Not while other threads make calls: a count raised at the same moment
  // may keep its old value.
  void resetCallCounts();

 private:
  struct Fault {
    Service service;
    uint32_t remaining;  // calls of the service until it fires
    uint32_t code;
  };
  // The counts of one thread at a time, a cache line or more apart from
  // the next stripe, so that counting threads do not contend. A thread
  // claims a free stripe at its first call and gives it back when it ends;
  // the counts stay for the next owner to add to.
  struct alignas(64) Stripe {
    std::atomic<uint64_t> counts[static_cast<int>(Service::Count)] = {};
    std::atomic<bool> claimed{false};
  };
  static constexpr unsigned kStripes = 64;

  // A free stripe for the calling thread, or, when all are claimed,
  // shared_, which is counted with atomic increments.
  Stripe* claimStripe();
  bool fire(Service service, uint32_t* code);

  Stripe stripes_[kStripes];
  Stripe shared_;
  std::mutex mutex_;                     // guards pending_ and fired_
  std::atomic<size_t> pendingCount_{0};  // pending_.size(), read unlocked
  std::vector<Fault> pending_;
  uint64_t fired_ = 0;
};

}  // namespace engine

#endif  // ENGINE_FAULT_INJECTOR_H
