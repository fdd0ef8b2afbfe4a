// ListInserter: one insertion into a document's annotation list (the work
// of insertListEntry). It holds the pinned list block for the call and
// knows the list's steps: finding the place, merging spans, placing
// insertions (types 5 and 6) with their shifting and text joining,
// linking, growing and interning.
#ifndef ANNO_STORE_LIST_INSERTER_H
#define ANNO_STORE_LIST_INSERTER_H

#include <cstdint>

#include "anno/nuk/string.h"
#include "document/anno_doc.h"
#include "store/anno_list.h"
#include "store/list_chain.h"
#include "store/text_store.h"

namespace anno {

class ListInserter {
 public:
  // REQUIRES: `doc` is the pinned record of the document.
  explicit ListInserter(ANNODOC* doc) : doc_(doc) {}

  // insertListEntry after the record is pinned; `r` is the record to
  // insert (a private copy when verbatim).
  uint32_t insert(uint16_t type, VTRANNOTYPES* r, bool verbatim);

 private:
  ANNOLIST* list() const { return list_.get(); }
  ANNOLISTENTRY& at(uint32_t slot) const { return listEntry(list_.get(), slot); }
  ANNOPOS& startOf(uint32_t slot) const { return at(slot).anno.list.start; }
  uint32_t after(uint32_t slot) const { return slot == kNone ? list()->head : at(slot).next; }

  uint32_t createList(uint16_t type, VTRANNOTYPES* r);
  // Going back from the tail, the first entry whose start is not after
  // `start`, or kNone.
  uint32_t findPlace(const ANNOPOS& start) const;
  uint32_t mergeSpan(VTRANNOTYPES* r, uint32_t p, uint32_t n);
  uint32_t placeInsertion(uint16_t type, VTRANNOTYPES* r, uint32_t p, bool verbatim);

  // What an insertion R finds at its place.
  struct InsertionSite {
    uint32_t pp = kNone;          // R goes after it (kNone: the head)
    uint32_t count = 0;           // characters the place's insertions put before R
    uint32_t left = kNone;        // the text insertion nearest before R, if nearest
    uint32_t right = kNone;       // the text insertion right after R, if the next
    uint32_t nearest = kNone;     // the insertion of the place nearest before R
    bool plainBefore = false;     // the place's plain insertion stands before R
    bool insertionAfter = false;  // some insertion of the place follows R
  };
  // The chain position of an insertion starting at `rs` (`p`: the entry
  // findPlace gave) and its neighbours at the place.
  InsertionSite findInsertionSite(const ANNOPOS& rs, uint32_t p) const;
  // Whether a new insertion of `len` positions may start at `rs`, an
  // inserted-text position: right after the characters before it, or
  // inside the text of the right neighbour.
  bool fitsInsertedText(uint16_t type, const ANNOPOS& rs, const InsertionSite& site) const;
  // Joins R's characters into the text of the neighbour `site` names.
  uint32_t joinText(uint16_t type, VTRANNOTYPES* r, const InsertionSite& site, uint32_t len,
                    uint32_t shifted, bool verbatim);
  // Splits the right neighbour's text at a mark R inside it.
  uint32_t splitTextAtMark(uint16_t type, VTRANNOTYPES* r, InsertionSite site, uint32_t len,
                           uint32_t shifted);
  // Links R as an entry of its own.
  uint32_t linkInsertion(uint16_t type, VTRANNOTYPES* r, InsertionSite site, uint32_t len,
                         bool verbatim);
  // Moves the positions at R's place to make room for len characters; R
  // goes after `pp` (kNone: the head). Returns where R goes now (entries
  // may have been moved in front of it).
  uint32_t shiftForInsertion(uint16_t type, VTRANNOTYPES* r, uint32_t len, uint32_t count,
                             uint32_t pp);

  // The place's plain insertion in `q` has become one that stores the
  // index after its characters. Entries in front of it that start beyond
  // that index (they pointed past the place's inserted text, as copies
  // can) are moved behind it, so that the chain stays in order.
  void keepBeyondBehind(uint32_t q);

  // Links a copy of `r` after `before` (kNone: at the head), indexes it and
  // grows the block when needed. *slot gets the new slot (kNone when no
  // slot was free). ANERR_OK or ANERR_ALLOCFAILED.
  uint32_t linkAndGrow(uint16_t type, const VTRANNOTYPES& r, uint32_t before,
                       uint32_t* slot = nullptr);
  uint32_t link(uint16_t type, const VTRANNOTYPES& r, uint32_t before);
  void unlink(uint32_t slot);
  uint32_t growIfNeeded();
  // Changes an entry's positions in place, keeping the block index exact.
  template <class Change>
  void reposition(uint32_t slot, Change&& change);

  // The store's copy of `text` (null: the empty text), with one more use.
  // Throws when it cannot be had.
  InternedText intern(const nuk::WString* text);
  // Makes `interned` R's text, deleting R's temporary text.
  static void adoptText(VTRANNOTYPES* r, nuk::WString* interned);

  ANNODOC* doc_;
  BlockLock<ANNOLIST> list_;
};

}  // namespace anno

#endif  // ANNO_STORE_LIST_INSERTER_H
