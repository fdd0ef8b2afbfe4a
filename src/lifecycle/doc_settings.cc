// Entry points that act on a document's record as a whole: the callback,
// suppression of the list, and freeing the list entries' user data.
#include <unordered_set>

#include "document/anno_doc.h"
#include "document/guard.h"
#include "store/anno_list.h"
#include "store/user_data.h"

namespace anno {

extern "C" ANNO_API uint32_t ANSetCallback(uint64_t doc, ANCALLBACK fn, uint64_t callbackData) {
  return guardCall([&]() -> uint32_t {
    DocRecord rec(doc);
    if (!rec.ok()) return ANERR_BADPARAM;
    rec->callback = fn;
    rec->callbackData = callbackData;
    return ANERR_OK;
  });
}

extern "C" ANNO_API uint32_t ANSuppressAnnos(uint64_t doc, int flag) {
  return guardCall([&]() -> uint32_t {
    DocRecord rec(doc);
    if (!rec.ok()) return rec.status();
    rec->suppressed = static_cast<uint16_t>(flag & 0xFFFF);
    return ANERR_OK;
  });
}

extern "C" ANNO_API uint32_t ANClearUserData(uint64_t doc) {
  return guardCall([&]() -> uint32_t {
    if (doc == 0) return ANERR_BADPARAM;
    DocRecord rec(doc);
    if (!rec.ok() || rec->hList == 0) return ANERR_OK;
    BlockLock<ANNOLIST> list(rec->hList);
    if (!list) return ANERR_OK;
    // The first holder of a block decides whether it is freed; later
    // holders of the same block only forget it, so it is freed once.
    std::unordered_set<uint64_t> seen;
    for (uint32_t s = list->head; s != kNone; s = listEntry(list.get(), s).next) {
      ANNOLISTENTRY& e = listEntry(list.get(), s);
      const uint64_t data = e.anno.list.userData;
      if (!hasUserDataBlock(e.type) || data == 0) continue;
      if (seen.insert(data).second) {
        const bool ours = rec->userData != nullptr && rec->userData->madeSize(data) != 0;
        const bool borrowed = rec->userData != nullptr && rec->userData->isBorrowed(data);
        if (ours || (!borrowed && ownsUserDataBlock(e))) SYSNativeFree(data);
        if (rec->userData != nullptr) rec->userData->forget(data);
      }
      e.anno.list.userData = 0;
    }
    return ANERR_OK;
  });
}

}  // namespace anno
