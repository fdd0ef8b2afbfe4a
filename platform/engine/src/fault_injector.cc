// FaultInjector: per-service counters and a short list of pending faults.
#include "fault_injector.h"

#include <cstring>

namespace engine {

namespace {

// A host service reports each call to onCall, which counts it in the calling thread's stripe and
// then looks for a pending fault. Faults wait in a list that failCall fills and fire empties, both
// under the mutex; pendingCount_ mirrors its size so that calls can skip the lock while it is
// empty. This table ties the names to the enum and must keep the order of Service.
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
    "CHGetItemText",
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
// This checks the number of names only; two names in swapped places would still compile.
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

namespace {

// Constant-initialised and of the initial-exec model, so that finding it
// at every service call is one load: no guard, no call into the loader.
// Null until the thread's first call.
[[gnu::tls_model("initial-exec")]] thread_local void* t_stripe = nullptr;

// Gives the thread's own stripe back when the thread ends; calls made
// after that (from later thread-exit code) count in the shared stripe.
struct StripeRelease {
  std::atomic<bool>* claimed = nullptr;
  void* shared = nullptr;
  ~StripeRelease() {
    if (claimed == nullptr) return;
    // The pointer must change before the stripe is released, or a late call of this thread could
    // write to a stripe that another thread has claimed.
    t_stripe = shared;
    claimed->store(false, std::memory_order_release);
  }
};

}  // namespace

FaultInjector::Stripe* FaultInjector::claimStripe() {
  for (Stripe& s : stripes_) {
    // Set anew for each stripe, because a failed exchange overwrites it with true.
    bool free = false;
    // Acquire pairs with the release in StripeRelease, so the new owner sees the last counts and
    // adds to them.
    if (s.claimed.compare_exchange_strong(free, true, std::memory_order_acquire)) {
      // Constructed only in a thread that claims a stripe; one that falls back to shared_ has
      // nothing to give back.
      thread_local StripeRelease release;
      release.claimed = &s.claimed;
      release.shared = &shared_;
      return &s;
    }
  }
  return &shared_;
}

bool FaultInjector::onCall(Service service, uint32_t* code) {
  Stripe* s = static_cast<Stripe*>(t_stripe);
  if (s == nullptr) t_stripe = s = claimStripe();
  std::atomic<uint64_t>& n = s->counts[static_cast<int>(service)];
  // Only the owner writes its stripe, so no read-modify-write is needed.
  if (s != &shared_) {
    n.store(n.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  } else {
    n.fetch_add(1, std::memory_order_relaxed);
  }
  // *code stays unwritten on this path.
  if (pendingCount_.load(std::memory_order_acquire) == 0) return false;
  return fire(service, code);
}

bool FaultInjector::fire(Service service, uint32_t* code) {
  std::lock_guard<std::mutex> lock(mutex_);
  bool fires = false;
  for (size_t i = 0; i < pending_.size();) {
    Fault& fault = pending_[i];
    // Only calls of the fault's own service count it down. Faults with nth 1 and 3 fire on the
    // first and third call; two with nth 2 both fire on the second, where the earlier one's code
    // is used and fired_ rises by 2.
    if (fault.service == service && --fault.remaining == 0) {
      if (!fires) *code = fault.code;
      fires = true;
      ++fired_;
      // The next fault slides into place i, so i must not advance here.
      pending_.erase(pending_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  pendingCount_.store(pending_.size(), std::memory_order_release);
  return fires;
}

void FaultInjector::failCall(Service service, uint32_t nth, uint32_t code) {
  // A remaining of 0 would wrap round at the first countdown and leave the fault pending for about
  // four billion calls.
  if (nth == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(Fault{service, nth, code == 0 ? 18u : code});
  pendingCount_.store(pending_.size(), std::memory_order_release);
}

void FaultInjector::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.clear();
  pendingCount_.store(0, std::memory_order_release);
  // Call counts are left alone; resetCallCounts clears those.
  fired_ = 0;
}

uint64_t FaultInjector::fired() {
  std::lock_guard<std::mutex> lock(mutex_);
  return fired_;
}

uint64_t FaultInjector::callCount(Service service) const {
  uint64_t sum = shared_.counts[static_cast<int>(service)].load(std::memory_order_relaxed);
  // Stripes that nobody owns are added too, since they keep the counts of ended threads.
  for (const Stripe& s : stripes_)
    sum += s.counts[static_cast<int>(service)].load(std::memory_order_relaxed);
  return sum;
}

void FaultInjector::resetCallCounts() {
  auto reset = [](Stripe& s) {
    // The claimed flag is left as it is, so running threads keep their stripes.
    for (std::atomic<uint64_t>& count : s.counts) count.store(0, std::memory_order_relaxed);
  };
  for (Stripe& s : stripes_) reset(s);
  reset(shared_);
}

}  // namespace engine
