// FaultInjector: per-service counters and a short list of pending faults.
#include "fault_injector.h"

#include <cstring>

namespace engine {

namespace {

const char* const kServiceNames[] = {
    "SYSNativeAlloc",
    "SYSNativeLock",
    "SYSNativeUnlock",
    "SYSNativeReAlloc",
    "SYSNativeFree",
    "DAGetHChunker",
    "DARetrieveDocHandle",
    "DASetAnno",
    "DAGetAnno",
    "DAGetOption",
    "DASetOption",
    "DAAddOptionItem",
    "DAOpenDocument",
    "DACloseDocument",
    "DACopyExportStatusInfoFromHandle",
    "CAOpenContent",
    "CAReadFirst",
    "CAReadNext",
    "CASeek",
    "CACloseContent",
    "CHGetChangeItem",
    "CHNextItemId",
    "CHGetItemId",
    "CHGetItem",
    "CHGetItemCountById",
    "CHGetRunFromItemId",
    "CHGetRunInfo",
    "CHGetSectionInfo",
    "CHGetTagTypeListSize",
    "CHGetTagsOfType",
    "UTGetOSCharSet",
};
static_assert(sizeof kServiceNames / sizeof kServiceNames[0] == static_cast<size_t>(Service::Count),
              "one name per service");

}  // namespace

bool serviceByName(const char* name, Service* service) {
  if (name == nullptr) return false;
  for (int i = 0; i < static_cast<int>(Service::Count); ++i) {
    if (std::strcmp(kServiceNames[i], name) == 0) {
      *service = static_cast<Service>(i);
      return true;
    }
  }
  return false;
}

const char* serviceName(uint32_t index) {
  return index < static_cast<uint32_t>(Service::Count) ? kServiceNames[index] : nullptr;
}

FaultInjector::Stripe& FaultInjector::stripe() {
  // Constant-initialised and of the initial-exec model, so that finding it
  // at every service call is one load: no guard, no call into the loader.
  [[gnu::tls_model("initial-exec")]] static thread_local Stripe* mine = nullptr;
  if (mine == nullptr)
    mine = &stripes_[nextStripe_.fetch_add(1, std::memory_order_relaxed) % kStripes];
  return *mine;
}

bool FaultInjector::onCall(Service service, uint32_t* code) {
  stripe().counts[static_cast<int>(service)].fetch_add(1, std::memory_order_relaxed);
  if (pendingCount_.load(std::memory_order_acquire) == 0) return false;
  return fire(service, code);
}

bool FaultInjector::fire(Service service, uint32_t* code) {
  std::lock_guard<std::mutex> lock(mutex_);
  bool fires = false;
  for (size_t i = 0; i < pending_.size();) {
    Fault& fault = pending_[i];
    if (fault.service == service && --fault.remaining == 0) {
      if (!fires) *code = fault.code;
      fires = true;
      ++fired_;
      pending_.erase(pending_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  pendingCount_.store(pending_.size(), std::memory_order_release);
  return fires;
}

void FaultInjector::failCall(Service service, uint32_t nth, uint32_t code) {
  if (nth == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(Fault{service, nth, code == 0 ? 18u : code});
  pendingCount_.store(pending_.size(), std::memory_order_release);
}

void FaultInjector::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.clear();
  pendingCount_.store(0, std::memory_order_release);
  fired_ = 0;
}

uint64_t FaultInjector::fired() {
  std::lock_guard<std::mutex> lock(mutex_);
  return fired_;
}

uint64_t FaultInjector::callCount(Service service) const {
  uint64_t sum = 0;
  for (const Stripe& s : stripes_)
    sum += s.counts[static_cast<int>(service)].load(std::memory_order_relaxed);
  return sum;
}

void FaultInjector::resetCallCounts() {
  for (Stripe& s : stripes_) {
    for (std::atomic<uint64_t>& count : s.counts) count.store(0, std::memory_order_relaxed);
  }
}

}  // namespace engine
