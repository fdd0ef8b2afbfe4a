// Linking slots of the annotation list into and out of its chain.
#include "store/list_chain.h"

#include "store/list_index.h"
#include "store/text_store.h"

namespace anno {

uint32_t insertionSize(const ANNOLISTENTRY& e) {
  if (e.type != ANTYPE_INSERTTEXT) return 1;
  const nuk::WString* text = insertedTextOf(e.anno);
  // An insertion without a text counts as 0 characters, so it shifts no index at its place.
  return text == nullptr ? 0 : static_cast<uint32_t>(text->length());
}

void linkIntoChain(ANNOLIST* list, uint32_t slot, uint32_t before) {
  ANNOLISTENTRY& e = listEntry(list, slot);
  // Read before any link is written. In an empty list this is kNone, so with `before` kNone the
  // slot becomes both head and tail.
  const uint32_t next = before == kNone ? list->head : listEntry(list, before).next;
  e.prev = before;
  e.next = next;
  if (next != kNone) {
    listEntry(list, next).prev = slot;
  } else {
    list->tail = slot;
  }
  if (before != kNone) {
    listEntry(list, before).next = slot;
  } else {
    list->head = slot;
  }
}

void unlinkFromChain(ANNOLIST* list, uint32_t slot) {
  const ANNOLISTENTRY& e = listEntry(list, slot);
  if (e.prev != kNone) {
    listEntry(list, e.prev).next = e.next;
  } else {
    list->head = e.next;
  }
  if (e.next != kNone) {
    listEntry(list, e.next).prev = e.prev;
  } else {
    list->tail = e.prev;
  }
}

void pushFreeSlot(ANNOLIST* list, uint32_t slot) {
  // Both links are overwritten here, so the slot must already be out of the chain.
  ANNOLISTENTRY& e = listEntry(list, slot);
  e.next = list->freeHead;
  e.prev = kNone;
  if (list->freeHead != kNone) {
    listEntry(list, list->freeHead).prev = slot;
  } else {
    list->freeTail = slot;
  }
  list->freeHead = slot;
  list->full = 0;
  --list->count;
}

void moveEntryAfter(ANNOLIST* list, uint32_t slot, uint32_t before) {
  // Linking a slot after itself would make a loop; a slot already behind `before`, or at the head
  // for kNone, stays.
  if (before == slot || listEntry(list, slot).prev == before) return;
  // The index hands the slot's blocks and place to its neighbours through its links, so it is told
  // before unlinking, and again once the new links stand.
  list->index->removeAnnoFromIndex(list, slot);
  unlinkFromChain(list, slot);
  linkIntoChain(list, slot, before);
  list->index->addAnnoToIndex(list, slot);
}

}  // namespace anno
