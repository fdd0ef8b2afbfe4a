// FaultInjector: per-service counters and a short list of pending faults.
#include "fault_injector.h"

#include <cstring>

namespace engine {

namespace {

// Counts calls per service and makes chosen future calls fail. failCall queues a fault with a
// countdown; onCall bumps the service's counter, steps down the countdowns of that service's
// faults and returns true when one reaches zero. The name table is indexed by the Service value,
// so its order must match the enum; the assert after it checks only the length.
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
static_assert(sizeof kServiceNames / sizeof kServiceNames[0] ==
                  static_cast<size_t>(Service::Count),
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

bool FaultInjector::onCall(Service service, uint32_t* code) {
  ++counts_[static_cast<int>(service)];
  bool fires = false;
  for (size_t i = 0; i < pending_.size();) {
    Fault& fault = pending_[i];
    if (fault.service == service && --fault.remaining == 0) {
      // Faults of one service count down independently. If two run out on the same call, both are
      // removed and counted in fired_, but the one queued first supplies the code.
      if (!fires) *code = fault.code;
      fires = true;
      ++fired_;
      // Erasing moves the next fault into slot i, so i advances only in the other branch.
      pending_.erase(pending_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  return fires;
}

void FaultInjector::failCall(Service service, uint32_t nth, uint32_t code) {
  if (nth == 0) return;
  pending_.push_back(Fault{service, nth, code == 0 ? 18u : code});
}

// Call counts survive this; resetCallCounts in turn leaves pending faults alone.
void FaultInjector::clear() {
  pending_.clear();
  fired_ = 0;
}

void FaultInjector::resetCallCounts() {
  for (uint64_t& count : counts_) count = 0;
}

}  // namespace engine
