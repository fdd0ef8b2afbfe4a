// The position check of ANAddAnno.
#include "add/position_check.h"

#include <utility>

#include "host/block_lock.h"
#include "store/anno_list.h"
#include "store/list_chain.h"
#include "store/list_index.h"

namespace anno {

namespace {

// The inserted-text indices at the place of `p`: the sizes of the
// insertions among the place's entries, which begin where the index says.
uint64_t insertedAt(const ANNODOC& doc, const ANNOPOS& p) {
  if (doc.hList == 0) return 0;
  BlockLock<ANNOLIST> list(doc.hList);
  if (!list) return 0;
  uint64_t count = 0;
  uint32_t steps = 0;
  for (uint32_t s = list->index->firstAt(p);
       s != kNone && steps < list->count && samePlace(listEntry(list.get(), s).anno.list.start, p);
       s = listEntry(list.get(), s).next, ++steps) {
    const ANNOLISTENTRY& e = listEntry(list.get(), s);
    if (isInsertionType(e.type)) count += insertionSize(e);
  }
  return count;
}

// An inserted-text position names an index of its place's inserted text
// or the one just after it.
bool insertedIndexExists(const ANNODOC& doc, const ANNOPOS& p) {
  return p.kind != ANPOS_INSERTED || p.textIndex <= insertedAt(doc, p);
}

uint32_t checkPlace(const ANNODOC& doc, const ANNOPOS& p, const MappedItem* read) {
  CHITEM item{};
  if (read != nullptr && read->itemId == p.itemId) {
    item = read->item;
  } else {
    const uint32_t rc = CHGetChangeItem(doc.hChunker, p.itemId, &item, nullptr);
    if (rc != 0) return rc;
  }
  if (p.charId == kNone) return ANERR_OK;
  if (item.type != CHTYPE_TEXT) return ANERR_NOTFOUND;
  const uint32_t first = item.value[2] != kNone ? item.value[2] : item.value[0];
  const bool inside = p.charId >= first && p.charId - first < item.value[1];
  return inside ? ANERR_OK : ANERR_NOTFOUND;
}

}  // namespace

uint32_t checkAnnoPositions(const ANNODOC& doc, uint16_t type, const VTRANNOTYPES& r,
                            const MappedItem* read) {
  if (type < ANTYPE_HILITE || type > ANTYPE_POINTSPAN) return ANERR_OK;
  const bool range = type == ANTYPE_HILITE || type == ANTYPE_SPAN;
  const ANNOPOS* start = &r.list.start;
  const ANNOPOS* end = &r.list.end;
  if (range && ANCompPos(start, end) > 0) std::swap(start, end);
  const uint32_t rc = checkPlace(doc, *start, read);
  if (rc != ANERR_OK) return rc;
  if (!insertedIndexExists(doc, *start)) return ANERR_NOTFOUND;
  if (range && !insertedIndexExists(doc, *end)) return ANERR_NOTFOUND;
  return ANERR_OK;
}

}  // namespace anno
