// Small operations on the entries and the chain of an annotation list,
// shared by insertion (list_inserter.cc, list_inserted_text.cc), removal
// (list_remover.cc), the block index and the consistency check:
// how positions and places compare, what an insertion occupies, and
// taking a slot into or out of the chain.
#ifndef ANNO_STORE_LIST_CHAIN_H
#define ANNO_STORE_LIST_CHAIN_H

#include <cstdint>

#include "anno/anno.h"
#include "document/anno_doc.h"
#include "store/anno_list.h"

namespace anno {

inline bool isInsertionType(uint16_t type) {
  return type == ANTYPE_INSERTTEXT || type == ANTYPE_INSERTMARK;
}
inline bool isRangeType(uint16_t type) {
  return type == ANTYPE_HILITE || type == ANTYPE_SPAN || type == ANTYPE_POINTSPAN;
}

// Same item and character: the same place, whatever the kind.
inline bool samePlace(const ANNOPOS& a, const ANNOPOS& b) {
  return a.itemId == b.itemId && a.charId == b.charId;
}

// The character order of a charId: the item as a whole comes first, then
// its characters.
inline uint64_t charOrder(uint32_t charId) {
  return charId == ANPOS_NONE ? 0 : uint64_t{charId} + 1;
}

// -1, 0 or 1 as the places of a and b compare: item, then character order;
// kind and textIndex are not looked at. Along the chain places never
// decrease (inside one place the order of starts has exceptions, see
// placeInsertion), so entries at different places are in chain order by
// their places alone.
inline int comparePlaces(const ANNOPOS& a, const ANNOPOS& b) {
  if (a.itemId != b.itemId) return a.itemId < b.itemId ? -1 : 1;
  const uint64_t ac = charOrder(a.charId);
  const uint64_t bc = charOrder(b.charId);
  if (ac != bc) return ac < bc ? -1 : 1;
  return 0;
}

// ANCompPos, inline for the loops of the walk: -1, 0 or 1 as a sorts
// before, with or after b.
inline int comparePositions(const ANNOPOS& a, const ANNOPOS& b) {
  const int places = comparePlaces(a, b);
  if (places != 0) return places;
  const bool aText = a.kind == ANPOS_INSERTED;
  const bool bText = b.kind == ANPOS_INSERTED;
  if (aText && bText) {
    if (a.textIndex == b.textIndex) return 0;
    return a.textIndex > b.textIndex ? 1 : -1;
  }
  if (aText != bText) return aText ? -1 : 1;
  return 0;
}

// The position one further: the next inserted character inside inserted
// text, else the next character.
inline ANNOPOS oneFurther(ANNOPOS p) {
  if (p.kind == ANPOS_INSERTED) {
    ++p.textIndex;
  } else {
    ++p.charId;
  }
  return p;
}

// The characters an insertion entry occupies: its text's length, or 1.
uint32_t insertionSize(const ANNOLISTENTRY& e);

// Links `slot` into the chain right after `before` (kNone: at the head);
// head and tail follow. The block index is not told.
void linkIntoChain(ANNOLIST* list, uint32_t slot, uint32_t before);
// Takes `slot` out of the chain; head and tail follow, the slot's own
// links are left as they were. The block index is not told.
void unlinkFromChain(ANNOLIST* list, uint32_t slot);
// Puts an unlinked slot on the free chain: `count` falls by one and `full`
// is cleared.
void pushFreeSlot(ANNOLIST* list, uint32_t slot);
// Moves the linked entry in `slot` to stand right after `before` (kNone:
// at the head), keeping the block index exact.
void moveEntryAfter(ANNOLIST* list, uint32_t slot, uint32_t before);

}  // namespace anno

#endif  // ANNO_STORE_LIST_CHAIN_H
