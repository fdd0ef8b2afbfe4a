// nextRelevantEntry: the scan step of the tracking cursor and its users.
#include "cursor/relevant_entry.h"

#include "document/anno_doc.h"
#include "store/list_chain.h"
#include "store/list_index.h"

namespace anno {

uint32_t nextRelevantEntry(ANNOLIST* list, uint32_t slot, const ANNOPOS* pos) {
  uint32_t e;
  if (slot == kNone) {
    if (list->index != nullptr) {
      e = list->index->firstAnnoFromBlock(pos->itemId);
      if (e == kNone) return kNone;
    } else {
      // Slot 0 need not be in use once entries were removed; the head is
      // where the chain begins.
      e = list->head;
    }
  } else {
    e = listEntry(list, slot).next;
    if (e == kNone || e == slot) return kNone;
  }
  if (list->count == 0) return e;

  for (uint32_t steps = 0; e != kNone; ++steps) {
    if (steps == list->count) return e;
    const StoredListRecord& r = listEntry(list, e).anno.list;
    if (comparePositions(r.start, *pos) > 0 || comparePositions(r.end, *pos) >= 0) return e;
    e = listEntry(list, e).next;
  }
  return kNone;
}

}  // namespace anno
