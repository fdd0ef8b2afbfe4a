// The annotation list ANNOLIST: one host memory block holding a header and
// an array of entry slots, chained in position order. List types 1 to 7
// live here; area types live in the AreaAnnoList.
//
// Invariants (checkList, store/list_check.h, checks all of them but `full`
// and names the one that fails; checkDocList adds (8); docs/design.md says
// why they are so and which code keeps each):
//
// Chains. Entries link by slot number, not by address, because the block
// moves when it grows; a slot stays its entry's for the entry's lifetime.
// (1) The in-use chain runs from `head` along `next` to `tail`, doubly
//     linked, and holds exactly `count` entries.
// (2) The free chain runs from `freeHead` to `freeTail`, doubly linked, and
//     holds exactly the other slots below `capacity`; slot `capacity` (the
//     block's last) is never handed out.
// (3) `full`, once growth failed or no slot was free, makes every
//     insertion fail with ANERR_ALLOCFAILED until a removal clears it;
//     `hasInserts` is set while the list holds an insertion (type 5 or 6),
//     and stays set.
//
// Order along the in-use chain (ANCompPos; a place is (itemId, charId)):
// (4) Places never decrease (comparePlaces, store/list_chain.h).
// (5) Every start is at or after the first character of the entry before
//     it, an insertion's first character being the first of its own
//     characters (nothing that starts inside a place's inserted text
//     stands behind an insertion whose characters all come after it).
// (6) No entry ends before its start.
//
// Inserted text of a place (the insertions at it, in chain order):
// (7) At most one insertion keeps the plain place as its start (kind 0),
//     and it is the place's last; every other one starts at the
//     inserted-text position just after its own characters (textIndex =
//     the place's characters up to and including its own), its end one
//     after its start.
// (8) A type-5 entry's text is interned in the document's AnnoTextStore,
//     whose use count includes the entry.
//
// Block index (list_index.h): for every block of 256 item ids that some
// entry's item range touches, `index` maps the block to the first entry
// in the chain that touches it; no other block is mapped.
#ifndef ANNO_STORE_ANNO_LIST_H
#define ANNO_STORE_ANNO_LIST_H

#include <cstddef>
#include <cstdint>

#include "anno/anno.h"

class AnnoListIndex;

// The block header; the slots follow it. Outside the namespace, as the
// exported AnnoListIndex's methods take it and their names carry it.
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

namespace anno {

// A list annotation as its slot keeps it: the first 80 bytes of
// ANNOLISTRECORD, the only ones a record of types 1 to 7 can fill (its
// widest form, type 1, is 80 bytes long), and the serial placement
// stamps. The bytes between them are zeros in every stored record, so
// they are not kept: a slot is 104 bytes instead of 176.
struct StoredListRecord {
  uint32_t size;
  uint32_t annoId;
  ANNOPOS start;
  ANNOPOS end;
  uint32_t eventMask;
  uint32_t reserved44;
  uint64_t userData;
  uint32_t flags;
  uint32_t reserved60;
  decltype(ANNOLISTRECORD::data) data;
  uint32_t serial;
};
union StoredAnno {
  struct {
    uint32_t size;
    uint32_t annoId;
  } head;
  StoredListRecord list;
};

// The bytes of ANNOLISTRECORD that StoredListRecord keeps in front.
constexpr size_t kStoredListBytes = offsetof(ANNOLISTRECORD, reserved80);
static_assert(offsetof(StoredListRecord, serial) == kStoredListBytes,
              "the stored record keeps ANNOLISTRECORD's first bytes as they are");

// The stored form of a list record, and the record of a stored form
// (zeros where the slot keeps nothing).
StoredAnno storedAnno(const VTRANNOTYPES& record);
VTRANNOTYPES recordOf(const StoredAnno& stored);

// One slot. Slot numbers are stable for an entry's lifetime.
struct ANNOLISTENTRY {
  uint32_t next;    // next entry of the chain, or next free slot; kNone
  uint32_t prev;    // previous entry, or previous free slot; kNone
  uint16_t type;    // annotation type 1 to 7
  StoredAnno anno;  // the stored record; its start and end are the entry's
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

}  // namespace anno

#endif  // ANNO_STORE_ANNO_LIST_H
