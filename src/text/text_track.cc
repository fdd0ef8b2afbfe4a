// Inserted-text tracking: stepping through the inserted-text positions of
// the list's insertions and reading their characters through the per-walk
// cache of one place.
#include "text/text_track.h"

#include <cstdint>
#include <cstring>

#include "anno/nuk/string.h"
#include "document/guard.h"
#include "host/block_lock.h"
#include "host/host_block.h"
#include "store/anno_list.h"
#include "store/list_chain.h"
#include "store/list_index.h"
#include "store/text_store.h"

namespace anno {

namespace {

constexpr uint16_t kTextSlot = ANTYPE_INSERTTEXT;
constexpr uint16_t kMarkSlot = ANTYPE_INSERTMARK;

ANNOPOS runStart(const ANNOPOS& place) {
  return ANNOPOS{place.itemId, place.charId, ANPOS_INSERTED, 0};
}

// The inserted characters of the place whose first entry is `first`.
uint32_t placeChars(ANNOLIST* list, uint32_t first) {
  uint32_t chars = 0;
  const ANNOPOS& place = listEntry(list, first).anno.list.start;
  for (uint32_t e = first; e != kNone && samePlace(listEntry(list, e).anno.list.start, place);
       e = listEntry(list, e).next)
    if (isInsertionType(listEntry(list, e).type)) chars += insertionSize(listEntry(list, e));
  return chars;
}

// What the inserted-text step needs at `pos`: the characters inserted at
// the walk's place (those of `pos`'s place when it is that place; none
// otherwise) and the first entry of the next place with inserted
// characters. A walk asks at every position, going forward: the answer of
// the last call holds from its place up to that next place, so most calls
// cost two comparisons, and each place with insertions is looked up once.
const AnnoListIndex::TextWalk& textWalkAt(ANNOLIST* list, const ANNOPOS& pos) {
  const AnnoListIndex& index = *list->index;
  AnnoListIndex::TextWalk& walk = index.textWalk;
  if (walk.valid && walk.atChange == index.changes() && comparePlaces(walk.place, pos) <= 0 &&
      (walk.next == kNone || comparePlaces(pos, listEntry(list, walk.next).anno.list.start) < 0))
    return walk;
  walk.valid = false;
  walk.place = ANNOPOS{pos.itemId, pos.charId, 0, 0};
  const uint32_t first = index.firstAt(pos);
  walk.chars = first == kNone ? 0 : placeChars(list, first);
  // Places whose insertions are all empty texts hold no inserted position.
  uint32_t e = index.firstAtInsertionPlaceAfter(pos);
  while (e != kNone && placeChars(list, e) == 0)
    e = index.firstAtInsertionPlaceAfter(listEntry(list, e).anno.list.start);
  walk.next = e;
  walk.atChange = index.changes();
  walk.valid = true;
  return walk;
}

// Puts every used slot back on the free list and forgets the range.
void emptyCache(ANNOTEXTCACHE* cache, ANNOTEXTTRACK* tt) {
  ANNOTEXTSLOT* slots = textCacheSlots(cache);
  for (uint32_t s = cache->head; s != kNone;) {
    const uint32_t next = slots[s].next;
    slots[s].next = cache->freeHead;
    slots[s].prev = kNone;
    cache->freeHead = s;
    s = next;
  }
  cache->head = cache->tail = kNone;
  cache->used = 0;
  tt->first = ANNOPOS{0, 0, 0, 0};
  tt->last = ANNOPOS{0, 0, 0, 0};
}

// Grows the cache block by kTextCacheGrowth slots. The block is unlocked
// for the resize and locked again on success; on failure it stays as it
// was (and unlocked): ANERR_ALLOCFAILED when it cannot grow, ANERR_FAILED
// when the grown block cannot be locked (its header then still gives the
// former capacity).
uint32_t growCache(BlockLock<ANNOTEXTCACHE>& lock, ANNOTEXTTRACK* tt) {
  const uint32_t oldCapacity = lock->capacity;
  const uint64_t size = textCacheBlockSize(oldCapacity + kTextCacheGrowth);
  if (oldCapacity > UINT32_MAX - kTextCacheGrowth || size > UINT32_MAX) return ANERR_ALLOCFAILED;
  lock.unlock();
  const uint64_t handle = SYSNativeReAlloc(tt->cache, static_cast<uint32_t>(size), 0);
  if (handle == 0) return ANERR_ALLOCFAILED;
  tt->cache = handle;
  lock.lock(handle);
  if (!lock) return ANERR_FAILED;
  ANNOTEXTCACHE* cache = lock.get();
  ANNOTEXTSLOT* slots = textCacheSlots(cache);
  // The new slots go on the free list highest first, the lowest of them
  // linking to the former free head.
  uint32_t head = cache->freeHead;
  for (uint32_t s = oldCapacity; s < oldCapacity + kTextCacheGrowth; ++s) {
    slots[s].next = head;
    slots[s].prev = kNone;
    head = s;
  }
  cache->freeHead = head;
  cache->capacity = oldCapacity + kTextCacheGrowth;
  return ANERR_OK;
}

// Appends one insertion of the place being cached and widens the range.
void appendSlot(ANNOTEXTCACHE* cache, ANNOTEXTTRACK* tt, const ANNOLISTENTRY& e) {
  ANNOTEXTSLOT* slots = textCacheSlots(cache);
  const uint32_t s = cache->freeHead;
  ANNOTEXTSLOT& slot = slots[s];
  cache->freeHead = slot.next;
  if (e.type == ANTYPE_INSERTTEXT) {
    slot.insertType = kTextSlot;
    slot.text = reinterpret_cast<uint64_t>(insertedTextOf(e.anno));
  } else {
    slot.insertType = kMarkSlot;
    slot.text = 0;
  }
  slot.length = insertionSize(e);
  // The cache's head tells the first slot of a fill; a range of all
  // zeros is no sign of it, item id 0 being a real place.
  const bool firstSlot = cache->head == kNone;
  slot.next = kNone;
  slot.prev = cache->tail;
  if (firstSlot) {
    cache->head = s;
  } else {
    slots[cache->tail].next = s;
  }
  cache->tail = s;
  if (firstSlot) {
    tt->first = runStart(e.anno.list.start);
    tt->last = tt->first;
    tt->last.textIndex = slot.length - 1;
  } else {
    tt->last.textIndex += slot.length;
  }
}

// Fills the cache with the insertions at the place of `pos`, in chain
// order. Returns ANERR_OK, or the code of growCache when the cache cannot
// grow (it then keeps the slots filled so far).
uint32_t refillCache(const ANNODOC& doc, BlockLock<ANNOTEXTCACHE>& lock, ANNOTEXTTRACK* tt,
                     const ANNOPOS& pos) {
  emptyCache(lock.get(), tt);
  if (doc.hList == 0) return ANERR_OK;
  BlockLock<ANNOLIST> list(doc.hList);
  if (!list) return ANERR_OK;
  for (uint32_t e = list->index->firstAt(pos); e != kNone; e = listEntry(list.get(), e).next) {
    const ANNOLISTENTRY& entry = listEntry(list.get(), e);
    if (comparePlaces(entry.anno.list.start, pos) != 0) break;
    if (!isInsertionType(entry.type)) continue;
    if (++lock->used == lock->capacity) {
      const uint32_t rc = growCache(lock, tt);
      if (rc != ANERR_OK) return rc;
    }
    appendSlot(lock.get(), tt, entry);
  }
  return ANERR_OK;
}

// The character at `pos` from the filled cache: 5 (a text's unit in *ch),
// 6 (a single position, 0 in *ch) or ANERR_NOTFOUND.
uint32_t lookupCache(ANNOTEXTCACHE* cache, const ANNOTEXTTRACK* tt, const ANNOPOS& pos,
                     uint16_t* ch) {
  if (comparePositions(pos, tt->first) < 0 || comparePositions(pos, tt->last) > 0)
    return ANERR_NOTFOUND;
  const ANNOTEXTSLOT* slots = textCacheSlots(cache);
  const uint64_t k = pos.textIndex;
  uint64_t b = 0;
  for (uint32_t s = cache->head; s != kNone; s = slots[s].next) {
    const ANNOTEXTSLOT& slot = slots[s];
    if (k >= b && k < b + slot.length) {
      if (slot.insertType == kMarkSlot) {
        *ch = 0;
        return kMarkSlot;
      }
      const auto* text = reinterpret_cast<const nuk::WString*>(slot.text);
      const uint64_t offset = k - b;
      *ch = text != nullptr && offset < static_cast<uint64_t>(text->length())
                ? text->chars()[offset]
                : 0;
      return kTextSlot;
    }
    b += slot.length;
  }
  return ANERR_NOTFOUND;
}

// ANGetAnnoText's answer from the pinned cache, refilled first when it
// does not hold `pos`.
uint32_t readCached(const ANNODOC& doc, BlockLock<ANNOTEXTCACHE>& cache, ANNOTEXTTRACK* tt,
                    const ANNOPOS& pos, uint16_t* ch) {
  const bool current =
      comparePositions(pos, tt->first) >= 0 && comparePositions(pos, tt->last) <= 0;
  if (!current) {
    const uint32_t rc = refillCache(doc, cache, tt, pos);
    if (rc != ANERR_OK) return rc;
  }
  if (doc.suppressed != 0) return ANERR_NOTFOUND;
  return lookupCache(cache.get(), tt, pos, ch);
}

}  // namespace

uint32_t nextAnnoTextPos(const ANNODOC& doc, const ANNOPOS& pos, ANNOPOS* next) {
  if (doc.hList == 0 || doc.suppressed != 0) return ANERR_NOTFOUND;
  BlockLock<ANNOLIST> list(doc.hList);
  return nextAnnoTextPosIn(list.get(), pos, next);
}

uint32_t nextAnnoTextPosIn(ANNOLIST* list, const ANNOPOS& pos, ANNOPOS* next) {
  if (list == nullptr || list->hasInserts == 0 || list->head == kNone) return ANERR_NOTFOUND;
  const AnnoListIndex::TextWalk& walk = textWalkAt(list, pos);
  const uint64_t chars = samePlace(walk.place, pos) ? walk.chars : 0;
  if (pos.kind == ANPOS_INSERTED && static_cast<uint64_t>(pos.textIndex) + 1 < chars) {
    *next = pos;
    next->textIndex += 1;
    return ANERR_OK;
  }
  if (walk.next == kNone) return ANERR_NOTFOUND;
  *next = runStart(listEntry(list, walk.next).anno.list.start);
  return ANERR_OK;
}

uint32_t readAnnoText(const ANNODOC& doc, ANNOTEXTTRACK* tt, const ANNOPOS& pos, uint16_t* ch) {
  if (tt == nullptr || tt->cache == 0) return ANERR_BADPARAM;
  BlockLock<ANNOTEXTCACHE> cache(tt->cache);
  if (!cache) return ANERR_BADPARAM;
  return readCached(doc, cache, tt, pos, ch);
}

extern "C" ANNO_API uint32_t ANIsAnnoTextPos(const ANNOPOS* pos) {
  return pos != nullptr && pos->kind == ANPOS_INSERTED ? 1 : 0;
}

extern "C" ANNO_API uint32_t ANNextAnnoTextPos(uint64_t doc, const ANNOPOS* pos, ANNOPOS* next) {
  return guardCall([&]() -> uint32_t {
    if (pos == nullptr || next == nullptr) return ANERR_BADPARAM;
    DocRecord rec(doc);
    if (!rec.ok()) return rec.status();
    const ANNOPOS from = *pos;  // pos may be next
    return nextAnnoTextPos(*rec.get(), from, next);
  });
}

extern "C" ANNO_API uint32_t ANStartAnnoTextTrack(uint64_t, ANNOTEXTTRACK* tt) {
  return guardCall([&]() -> uint32_t {
    if (tt == nullptr) return ANERR_BADPARAM;
    std::memset(tt, 0, sizeof *tt);
    HostBlock block =
        HostBlock::allocate(static_cast<uint32_t>(textCacheBlockSize(kTextCacheInitial)));
    if (!block) return ANERR_ALLOCFAILED;
    {
      BlockLock<ANNOTEXTCACHE> cache(block.handle());
      if (!cache) return ANERR_FAILED;
      cache->head = cache->tail = kNone;
      cache->freeHead = 0;
      cache->used = 0;
      cache->capacity = kTextCacheInitial;
      ANNOTEXTSLOT* slots = textCacheSlots(cache.get());
      for (uint32_t s = 0; s < kTextCacheInitial; ++s) {
        slots[s] = ANNOTEXTSLOT{0, 0, 0, s + 1, kNone};
      }
      slots[kTextCacheInitial - 1].next = kNone;
    }
    tt->cache = block.release();
    return ANERR_OK;
  });
}

extern "C" ANNO_API uint32_t ANEndAnnoTextTrack(uint64_t, ANNOTEXTTRACK* tt) {
  return guardCall([&]() -> uint32_t {
    if (tt == nullptr) return ANERR_BADPARAM;
    if (tt->cache != 0) SYSNativeFree(tt->cache);
    std::memset(tt, 0, sizeof *tt);
    return ANERR_OK;
  });
}

extern "C" ANNO_API uint32_t ANGetAnnoText(uint64_t doc, ANNOTEXTTRACK* tt, const ANNOPOS* pos,
                                           uint16_t* ch) {
  return guardCall([&]() -> uint32_t {
    if (tt == nullptr || pos == nullptr || ch == nullptr || tt->cache == 0) return ANERR_BADPARAM;
    BlockLock<ANNOTEXTCACHE> cache(tt->cache);
    if (doc == 0) return ANERR_BADPARAM;
    DocRecord rec(doc);
    if (!rec.ok()) return rec.status();
    if (!cache) return ANERR_BADPARAM;
    return readCached(*rec.get(), cache, tt, *pos, ch);
  });
}

}  // namespace anno
