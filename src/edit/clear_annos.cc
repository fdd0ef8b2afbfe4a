// ANClearAnnos: removes the list entries a host selects — all those it
// added itself, or those whose id matches a key — and reports each to the
// document callback. The list stays consistent around every removal (see
// ListRemover); the block goes once its last entry is gone.
#include <vector>

#include "document/anno_doc.h"
#include "document/guard.h"
#include "store/anno_list.h"
#include "store/list_block.h"
#include "store/list_remover.h"
#include "store/text_store.h"
#include "store/user_data.h"

namespace anno {

namespace {

constexpr uint16_t kModeIdEquals = 0x2000;
constexpr uint16_t kModeIdHasBits = 0x1000;
// Ids with this bit are those the module gives the annotations it builds
// from document tags; mode 0 keeps them.
constexpr uint32_t kBuiltIdBit = 0x80000000u;
constexpr uint32_t kRemovedMessage = 2;

bool selected(uint16_t mode, uint32_t key, uint32_t annoId) {
  if (mode == 0) return (annoId & kBuiltIdBit) == 0;
  if ((mode & kModeIdEquals) != 0) return annoId == key;
  if ((mode & kModeIdHasBits) != 0) return (annoId & key) == key;
  return false;
}

// The slots of the chain in order. Removals may take out entries further
// on and move some behind the one removed, so the walk follows this list
// and skips what is gone, instead of following `next` links.
std::vector<uint32_t> chainSlots(ANNOLIST* list) {
  std::vector<uint32_t> slots;
  slots.reserve(list->count);
  for (uint32_t s = list->head; s != kNone; s = listEntry(list, s).next) slots.push_back(s);
  return slots;
}

}  // namespace

extern "C" ANNO_API uint32_t ANClearAnnos(uint64_t doc, uint16_t mode, uint32_t key) {
  return guardCall([&]() -> uint32_t {
    DocRecord rec(doc);
    if (!rec.ok()) return rec.status();
    if (rec->hList == 0) return ANERR_OK;
    uint32_t result = ANERR_OK;
    uint32_t remaining = 0;
    {
      BlockLock<ANNOLIST> list(rec->hList);
      if (!list) return ANERR_FAILED;
      ListRemover remover(rec.get(), list.get());
      for (const uint32_t s : chainSlots(list.get())) {
        if (remover.removed(s)) continue;
        ANNOLISTENTRY& e = listEntry(list.get(), s);
        if (!selected(mode, key, e.anno.list.annoId)) continue;
        remover.remove(s);
        if (rec->callback != nullptr) {
          VTRANNOTYPES removed = recordOf(e.anno);
          result = static_cast<uint32_t>(
              rec->callback(kRemovedMessage, e.type, &removed, rec->callbackData));
        }
        if (e.type == ANTYPE_INSERTTEXT && rec->textStore != nullptr) {
          rec->textStore->releaseAnnoText(insertedTextOf(e.anno));
          e.anno.list.data.text = nullptr;
        }
      }
      remaining = list->count;
    }
    if (remaining == 0) freeListBlock(rec.get());
    // The module's own user-data blocks go with the last entry holding them.
    releaseUnheldUserData(rec.get());
    return result;
  });
}

}  // namespace anno
