// The annotation list ANNOLIST: one host memory block holding a header and
// an array of entry slots, chained in position order. List types 1 to 7
// live here; area types live in the AreaAnnoList.
//
// The list's rules (the chains, the order, the block index, the
// inserted-text indices of a place) and which code keeps each are set out
// in docs/design.md; checkList (store/list_check.h) checks them all.
#ifndef ANNO_STORE_ANNO_LIST_H
#define ANNO_STORE_ANNO_LIST_H

#include <cstdint>

#include "anno/anno.h"

class AnnoListIndex;

// One slot. Slot numbers are stable for an entry's lifetime.
struct ANNOLISTENTRY {
  uint32_t next;      // next entry of the chain, or next free slot; kNone
  uint32_t prev;      // previous entry, or previous free slot; kNone
  uint16_t type;      // annotation type 1 to 7
  VTRANNOTYPES anno;  // the stored record; its start and end are the entry's
};

// The block header; the slots follow it.
struct ANNOLIST {
  uint32_t count;        // entries in use
  uint32_t capacity;     // slots that may be handed out; the block has capacity + 1
  uint32_t head;         // first entry (smallest start); kNone when empty
  uint32_t tail;         // last entry
  uint32_t freeHead;     // first free slot; kNone when none
  uint32_t freeTail;     // last free slot; kNone when none
  uint16_t full;         // set once growth failed; insertions fail until a removal
  uint16_t hasInserts;   // an insertion (type 5 or 6) was ever added
  AnnoListIndex* index;  // block index, created and destroyed with the block
};

// The slot array that follows the header.
inline ANNOLISTENTRY* listEntries(ANNOLIST* list) {
  return reinterpret_cast<ANNOLISTENTRY*>(list + 1);
}
inline ANNOLISTENTRY& listEntry(ANNOLIST* list, uint32_t slot) { return listEntries(list)[slot]; }

// Bytes of a list block with room for `capacity` + 1 slots.
inline uint32_t listBlockSize(uint32_t capacity) {
  return static_cast<uint32_t>(sizeof(ANNOLIST) +
                               (static_cast<uint64_t>(capacity) + 1) * sizeof(ANNOLISTENTRY));
}

// The least number of slots a growing block gains (list_block.h).
constexpr uint32_t kListGrowth = 10;
// Flag of a type-5 record whose text is a temporary owned by the record.
constexpr uint32_t kTempTextFlag = 0x20000;

// Inserts one normalised record (start not after end) into the document's
// list, creating the block on first use. With `verbatim` 0 the record and
// neighbouring entries may be adjusted (merging, insertion shifting, text
// joining); non-zero inserts a private copy and adjusts nothing around it.
// REQUIRES: `record` is the handle of a registered ANNODOC.
// Results: ANERR_OK, ANERR_BADPARAM (record 0), ANERR_ALLOCFAILED (no
// block, list full, or growth failed — the entry is then already in).
uint32_t insertListEntry(uint64_t record, uint16_t type, VTRANNOTYPES* anno, uint16_t verbatim);

#endif  // ANNO_STORE_ANNO_LIST_H
