// Inserted-text tracking: the positions of text that annotations insert at
// a place (types 5 and 6) and the per-walk cache through which an export
// filter reads the inserted characters. The exported ANStartAnnoTextTrack,
// ANEndAnnoTextTrack, ANIsAnnoTextPos, ANNextAnnoTextPos and ANGetAnnoText
// are declared in anno.h; the layout of the cache block and the step used
// by ANNextPos are here.
#ifndef ANNO_TEXT_TEXT_TRACK_H
#define ANNO_TEXT_TEXT_TRACK_H

#include <cstddef>
#include <cstdint>

#include "document/anno_doc.h"
#include "store/anno_list.h"

namespace anno {

// Header of the cache block (ANNOTEXTTRACK.cache); the slots follow it at
// textCacheSlots(). Used slots form a doubly linked list in chain order,
// free slots a singly linked list through `next`. The block has room for
// `capacity` + 1 slots.
struct ANNOTEXTCACHE {
  uint32_t head;      // first used slot; kNone when none
  uint32_t tail;      // last used slot
  uint32_t freeHead;  // first free slot; kNone when none
  uint32_t used;      // slots counted during the current fill
  uint32_t capacity;
};

// One insertion of the cached place.
struct ANNOTEXTSLOT {
  uint16_t insertType;  // 5 text, 6 single position
  uint32_t length;      // characters; 1 for type 6
  uint64_t text;        // the interned nuk::WString; 0 for type 6
  uint32_t next;
  uint32_t prev;
};

constexpr uint32_t kTextCacheInitial = 5;  // slots of a new cache
constexpr uint32_t kTextCacheGrowth = 5;

constexpr size_t kTextCacheSlotOffset = (sizeof(ANNOTEXTCACHE) + alignof(ANNOTEXTSLOT) - 1) /
                                        alignof(ANNOTEXTSLOT) * alignof(ANNOTEXTSLOT);

inline ANNOTEXTSLOT* textCacheSlots(ANNOTEXTCACHE* cache) {
  return reinterpret_cast<ANNOTEXTSLOT*>(reinterpret_cast<unsigned char*>(cache) +
                                         kTextCacheSlotOffset);
}

// Bytes of a cache block with room for `capacity` + 1 slots.
inline uint64_t textCacheBlockSize(uint32_t capacity) {
  return kTextCacheSlotOffset + (static_cast<uint64_t>(capacity) + 1) * sizeof(ANNOTEXTSLOT);
}

// The next inserted-text position after `pos`: the next character of
// `pos`'s run when `pos` is inside one, else index 0 of the first later
// place holding inserted text. Places are ordered as the list orders them
// (the item as a whole before its first character); insertions that
// occupy no index (an empty text) are passed over.
// Returns 0 with *next set, or ANERR_NOTFOUND (no list, no insertion,
// suppressed annotations, or no further inserted-text position).
// REQUIRES: doc is the locked record; next is not null.
uint32_t nextAnnoTextPos(const ANNODOC& doc, const ANNOPOS& pos, ANNOPOS* next);

// The same over the list its caller holds (null: no list to walk).
// REQUIRES: `list` is the pinned list of a record whose annotations are
// not suppressed, or null.
uint32_t nextAnnoTextPosIn(ANNOLIST* list, const ANNOPOS& pos, ANNOPOS* next);

// ANGetAnnoText for callers that hold the record: 5, 6, ANERR_NOTFOUND,
// ANERR_ALLOCFAILED, or ANERR_BADPARAM for a cache that is none.
// REQUIRES: doc is the locked record; ch is not null.
uint32_t readAnnoText(const ANNODOC& doc, ANNOTEXTTRACK* tt, const ANNOPOS& pos, uint16_t* ch);

}  // namespace anno

#endif  // ANNO_TEXT_TEXT_TRACK_H
