// insertListEntry: creating the list block, finding an entry's place,
// merging type-3 spans, linking, growing the block by an eighth of its
// slots (at least 10) and interning texts. Insertions (types 5 and 6) are placed by
// list_inserted_text.cc.
#include <cstring>
#include <new>

#include "host/host_block.h"
#include "store/anno_list.h"
#include "store/list_block.h"
#include "store/list_index.h"
#include "store/list_inserter.h"
#include "store/text_store.h"

namespace anno {

namespace {
constexpr uint32_t kInitialCapacity = 10;
}  // namespace

uint32_t insertListEntry(uint64_t record, uint16_t type, VTRANNOTYPES* anno, uint16_t verbatim) {
  if (record == 0 || anno == nullptr) return ANERR_BADPARAM;
  BlockLock<ANNODOC> doc(record);
  if (!doc) return ANERR_FAILED;
  if (verbatim != 0) {
    VTRANNOTYPES copy = *anno;
    return ListInserter(doc.get()).insert(type, &copy, true);
  }
  return ListInserter(doc.get()).insert(type, anno, false);
}

uint32_t ListInserter::insert(uint16_t type, VTRANNOTYPES* r, bool verbatim) {
  ++doc_->listEdits;
  if (doc_->hList == 0) {
    if (isInsertionType(type) && r->list.start.kind == ANPOS_INSERTED) {
      const nuk::WString* text = insertedTextOf(*r);
      const uint32_t len = type == ANTYPE_INSERTMARK ? 1
                           : text == nullptr         ? 0
                                                     : static_cast<uint32_t>(text->length());
      if (!verbatim) {
        // An empty place has no inserted text to point into; index 0 is
        // the start, and the entry stores the index after its own
        // characters.
        if (r->list.start.textIndex != 0) return ANERR_BADPARAM;
        r->list.start.textIndex += len;
        if (r->list.end.kind == ANPOS_INSERTED) r->list.end.textIndex += len;
      } else if (r->list.start.textIndex != len) {
        // A copy whose characters would not be the place's first becomes
        // its plain insertion (see placeInsertion).
        r->list.start = ANNOPOS{r->list.start.itemId, r->list.start.charId, 0, 0};
        r->list.end = oneFurther(r->list.start);
      }
    }
    return createList(type, r);
  }
  list_.lock(doc_->hList);
  if (!list_) return ANERR_FAILED;
  if (list()->full != 0) return ANERR_ALLOCFAILED;
  // Joins and splits change texts without telling the index of a link.
  list()->index->noteChange();
  const uint32_t p = findPlace(r->list.start);
  if (type == ANTYPE_SPAN) return mergeSpan(r, p, after(p));
  if (isInsertionType(type)) return placeInsertion(type, r, p, verbatim);
  return linkAndGrow(type, *r, p);
}

uint32_t ListInserter::createList(uint16_t type, VTRANNOTYPES* r) {
  HostBlock block = HostBlock::allocate(listBlockSize(kInitialCapacity));
  if (!block) return ANERR_ALLOCFAILED;
  list_.lock(block.handle());
  if (!list_) return ANERR_ALLOCFAILED;
  std::memset(list(), 0, listBlockSize(kInitialCapacity));
  InternedText text;
  try {
    list()->index = new AnnoListIndex();
    if (type == ANTYPE_INSERTTEXT) text = intern(insertedTextOf(*r));
    ANNOLISTENTRY& e = at(0);
    e.next = kNone;
    e.prev = kNone;
    e.type = type;
    e.anno = storedAnno(*r);
    if (text.get() != nullptr) e.anno.list.data.text = text.get();
    list()->count = 1;
    list()->capacity = kInitialCapacity;
    list()->head = 0;
    list()->tail = 0;
    list()->full = 0;
    list()->hasInserts = isInsertionType(type) ? 1 : 0;
    list()->index->addAnnoToIndex(list(), 0);
  } catch (...) {
    delete list()->index;
    list_.unlock();
    throw;
  }
  if (text.get() != nullptr) adoptText(r, text.release());
  for (uint32_t s = 1; s < kInitialCapacity; ++s) {
    at(s).prev = s - 1 == 0 ? kNone : s - 1;
    at(s).next = s + 1 < kInitialCapacity ? s + 1 : kNone;
  }
  list()->freeHead = 1;
  list()->freeTail = kInitialCapacity - 1;
  doc_->hList = block.release();
  return ANERR_OK;
}

// Entries at later places all start after `start`; past the tail, the
// walk back begins at the last entry of the greatest place not after it
// and passes at most the entries of `start`'s own place.
uint32_t ListInserter::findPlace(const ANNOPOS& start) const {
  uint32_t p = list()->tail;
  if (p != kNone && ANCompPos(&start, &startOf(p)) >= 0) return p;
  p = list()->index->lastAtOrBefore(start);
  while (p != kNone && ANCompPos(&start, &startOf(p)) < 0) p = at(p).prev;
  return p;
}

// Overlapping or touching spans merge into their type-3 neighbour: P (the
// entry before the place) may grow at its end, N (the entry after it) at
// either end. A span absorbed this way adds no entry.
uint32_t ListInserter::mergeSpan(VTRANNOTYPES* r, uint32_t p, uint32_t n) {
  const ANNOPOS& rs = r->list.start;
  const ANNOPOS& re = r->list.end;
  bool needInsert = true;
  bool absorbed = false;
  if (p != kNone && at(p).type == ANTYPE_SPAN) {
    StoredListRecord& pr = at(p).anno.list;
    if (ANCompPos(&rs, &pr.start) == 0 && ANCompPos(&re, &pr.start) >= 0) needInsert = false;
    if (ANCompPos(&rs, &pr.end) <= 0 && ANCompPos(&re, &pr.end) >= 0) {
      reposition(p, [&] { pr.end = re; });
      absorbed = true;
      if (n == kNone || at(n).type != ANTYPE_SPAN) return ANERR_OK;
    }
  }
  if (n != kNone && at(n).type == ANTYPE_SPAN) {
    StoredListRecord& nr = at(n).anno.list;
    if (ANCompPos(&rs, &nr.start) <= 0 && ANCompPos(&re, &nr.start) >= 0) {
      reposition(n, [&] {
        nr.start = rs;
        if (ANCompPos(&rs, &nr.end) <= 0 && ANCompPos(&re, &nr.end) >= 0) nr.end = re;
      });
      return ANERR_OK;
    }
    if (ANCompPos(&rs, &nr.end) <= 0 && ANCompPos(&re, &nr.end) >= 0) {
      reposition(n, [&] { nr.end = re; });
      return ANERR_OK;
    }
  }
  // A span already absorbed by P is not stored a second time.
  if (!needInsert || absorbed) return ANERR_OK;
  return linkAndGrow(ANTYPE_SPAN, *r, p);
}

template <class Change>
void ListInserter::reposition(uint32_t slot, Change&& change) {
  list()->index->removeAnnoFromIndex(list(), slot);
  change();
  list()->index->addAnnoToIndex(list(), slot);
}

uint32_t ListInserter::linkAndGrow(uint16_t type, const VTRANNOTYPES& r, uint32_t before,
                                   uint32_t* slot) {
  const uint32_t s = link(type, r, before);
  if (slot != nullptr) *slot = s;
  if (s == kNone) {
    list()->full = 1;
    return ANERR_ALLOCFAILED;
  }
  return growIfNeeded();
}

uint32_t ListInserter::link(uint16_t type, const VTRANNOTYPES& r, uint32_t before) {
  ANNOLIST* l = list();
  const uint32_t s = l->freeHead;
  if (s == kNone) return kNone;
  l->freeHead = at(s).next;
  if (l->freeHead != kNone) {
    at(l->freeHead).prev = kNone;
  } else {
    l->freeTail = kNone;
  }
  ANNOLISTENTRY& e = at(s);
  e.anno = storedAnno(r);
  e.type = type;
  linkIntoChain(l, s, before);
  ++l->count;
  try {
    l->index->addAnnoToIndex(l, s);
  } catch (...) {
    l->index->removeAnnoFromIndex(l, s);  // replacements and removals only
    unlink(s);
    throw;
  }
  return s;
}

void ListInserter::unlink(uint32_t s) {
  unlinkFromChain(list(), s);
  pushFreeSlot(list(), s);
}

// Grows once `count` reaches capacity - 1, to grownCapacity (by an eighth),
// appending the new slots to the free chain in increasing order. A
// failure, or no room for kListGrowth more slots, sets `full`; the block
// is then unchanged.
uint32_t ListInserter::growIfNeeded() {
  ANNOLIST* l = list();
  if (l->count + 1 < l->capacity) return ANERR_OK;
  const uint32_t newCapacity = grownCapacity(l->capacity);
  if (newCapacity == 0) {
    l->full = 1;
    return ANERR_ALLOCFAILED;
  }
  list_.unlock();
  const uint64_t grown = SYSNativeReAlloc(doc_->hList, listBlockSize(newCapacity), 0);
  if (grown == 0) {
    list_.lock(doc_->hList);
    if (list_) list()->full = 1;
    return ANERR_ALLOCFAILED;
  }
  doc_->hList = grown;
  list_.lock(grown);
  if (!list_) return ANERR_ALLOCFAILED;
  l = list();
  const uint32_t first = l->capacity;
  const uint32_t last = newCapacity - 1;
  for (uint32_t s = first; s <= last; ++s) {
    at(s).prev = s == first ? l->freeTail : s - 1;
    at(s).next = s == last ? kNone : s + 1;
  }
  if (l->freeTail != kNone) {
    at(l->freeTail).next = first;
  } else {
    l->freeHead = first;
  }
  l->freeTail = last;
  l->capacity = newCapacity;
  return ANERR_OK;
}

InternedText ListInserter::intern(const nuk::WString* text) {
  nuk::WString empty;
  nuk::WString* probe = text != nullptr ? const_cast<nuk::WString*>(text) : &empty;
  nuk::WString* stored = doc_->textStore == nullptr ? nullptr : doc_->textStore->addAnnoText(probe);
  if (stored == nullptr)
    throw nuk::Exception(ANERR_FAILED, "annotation text could not be interned");
  return InternedText(doc_->textStore, stored);
}

void ListInserter::adoptText(VTRANNOTYPES* r, nuk::WString* interned) {
  if ((r->list.flags & kTempTextFlag) != 0) {
    delete insertedTextOf(*r);
    r->list.flags &= ~kTempTextFlag;
  }
  r->list.data.text = interned;
}

}  // namespace anno
