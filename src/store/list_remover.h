// ListRemover: taking entries out of a pinned annotation list while the
// rest stays consistent. Removing an insertion (type 5 or 6) repairs its
// place: inserted-text indices behind it move down, positions that lay on
// its characters move to what follows them (entries left empty go or get
// one position back; those that fall back to the place itself stand
// behind its remaining inserted text), and two texts that a removed mark
// kept apart are joined into one.
#ifndef ANNO_STORE_LIST_REMOVER_H
#define ANNO_STORE_LIST_REMOVER_H

#include <cstdint>
#include <vector>

#include "anno/nuk/string.h"
#include "document/anno_doc.h"
#include "store/anno_list.h"

namespace anno {

class ListRemover {
 public:
  // REQUIRES: `doc` and `list` (the document's list block) stay pinned for
  // the object's lifetime, and nothing else changes the list meanwhile.
  ListRemover(ANNODOC* doc, ANNOLIST* list);

  // Removes the entry in `slot` (the block index first, then the chain),
  // repairs its place when it is an insertion, and puts the slot on the
  // free list. Entries that the repair empties and a right text joined into
  // its left neighbour go as well, silently. The removed entry's own record
  // (and a type-5 text) stays in its slot for the caller.
  // When a joined text cannot be had, throws (std::bad_alloc, or
  // nuk::Exception ANERR_FAILED) before anything has changed.
  // REQUIRES: `slot` is linked into the chain.
  void remove(uint32_t slot);

  // Whether `slot` was taken out of the chain by this object.
  bool removed(uint32_t slot) const { return slot < removed_.size() && removed_[slot] != 0; }

 private:
  // What the removed insertion leaves at its place.
  struct Place {
    ANNOPOS at;                // item and character of the place
    uint32_t before = 0;       // inserted characters of the place ahead of it
    uint32_t size = 0;         // its own characters
    uint32_t left = kNone;     // the nearest insertion before it, when a text
    uint32_t right = kNone;    // the nearest insertion after it, when a text
    bool textFollows = false;  // some insertion of the place comes after it
  };

  ANNOLISTENTRY& at(uint32_t slot) const { return listEntry(list_, slot); }
  Place placeOf(uint32_t slot) const;

  // Index, then chain: the entry leaves the chain but keeps its record.
  void unlink(uint32_t slot);
  // Pushes a slot on the free list; the removed state of move events is
  // forgotten when it concerned this slot.
  void release(uint32_t slot);
  // Removes an entry without any repair of its own (no callback).
  void drop(uint32_t slot);

  void repairPositions(const Place& place);
  // Moves a position of the place past the removed characters; true when
  // it changed.
  bool movePos(const Place& place, ANNOPOS* p) const;
  void joinTexts(const Place& place, nuk::WString* joined);
  // Relinks the entry in `slot` just before the entry `before`.
  void moveBefore(uint32_t slot, uint32_t before);

  ANNODOC* doc_;
  ANNOLIST* list_;
  std::vector<char> removed_;  // by slot
};

}  // namespace anno

#endif  // ANNO_STORE_LIST_REMOVER_H
