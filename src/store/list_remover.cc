// Removal of list entries and the repair of the place a removed insertion
// leaves behind.
//
// The inserted characters of a place are those of its insertions in chain
// order; positions inside them are (place, kind 5, index). An insertion
// stores the index after its own characters, or the plain place (only the
// place's last insertion may). Removing one of `size` characters that starts at index
// `before` moves positions at or behind that index to what now follows it:
// the next inserted character (index `before` on), or the place itself
// when no inserted text follows.
#include "store/list_remover.h"

#include "anno/nuk/exception.h"
#include "store/list_chain.h"
#include "store/list_index.h"
#include "store/text_store.h"

namespace anno {

namespace {

bool inTextOf(const ANNOPOS& p, const ANNOPOS& place) {
  return p.kind == ANPOS_INSERTED && samePlace(p, place);
}

}  // namespace

ListRemover::ListRemover(ANNODOC* doc, ANNOLIST* list)
    : doc_(doc), list_(list), removed_(list->capacity, 0) {}

void ListRemover::remove(uint32_t slot) {
  ++doc_->listEdits;
  if (!isInsertionType(at(slot).type)) {
    drop(slot);
    return;
  }
  const Place place = placeOf(slot);
  // A mark between two texts: their joined text is had before anything
  // changes, so that a failure leaves the list as it was.
  nuk::WString* joined = nullptr;
  if (at(slot).type == ANTYPE_INSERTMARK && place.left != kNone && place.right != kNone) {
    const nuk::WString* leftText = insertedTextOf(at(place.left).anno);
    const nuk::WString* rightText = insertedTextOf(at(place.right).anno);
    nuk::WString both;
    if (leftText != nullptr) both.append(*leftText);
    if (rightText != nullptr) both.append(*rightText);
    if (doc_->textStore != nullptr) joined = doc_->textStore->addAnnoText(&both);
    if (joined == nullptr)
      throw nuk::Exception(ANERR_FAILED, "joined annotation text could not be interned");
  }
  unlink(slot);
  repairPositions(place);
  if (joined != nullptr) joinTexts(place, joined);
  release(slot);
}

ListRemover::Place ListRemover::placeOf(uint32_t slot) const {
  const ANNOLISTENTRY& e = at(slot);
  Place place;
  place.at = ANNOPOS{e.anno.list.start.itemId, e.anno.list.start.charId, 0, 0};
  place.size = insertionSize(e);
  bool nearestSeen = false;
  for (uint32_t s = e.prev; s != kNone && samePlace(at(s).anno.list.start, place.at);
       s = at(s).prev) {
    if (!isInsertionType(at(s).type)) continue;
    place.before += insertionSize(at(s));
    if (!nearestSeen && at(s).type == ANTYPE_INSERTTEXT) place.left = s;
    nearestSeen = true;
  }
  for (uint32_t s = e.next; s != kNone && samePlace(at(s).anno.list.start, place.at);
       s = at(s).next) {
    if (!isInsertionType(at(s).type)) continue;
    if (at(s).type == ANTYPE_INSERTTEXT) place.right = s;
    place.textFollows = true;
    break;
  }
  return place;
}

void ListRemover::unlink(uint32_t slot) {
  list_->index->removeAnnoFromIndex(list_, slot);
  unlinkFromChain(list_, slot);
}

void ListRemover::release(uint32_t slot) {
  pushFreeSlot(list_, slot);
  removed_[slot] = 1;
  // A move event must not start its next leave pass from a free slot.
  if (doc_->eventSlot == slot) {
    doc_->eventSlot = kNone;
    doc_->eventPos.itemId = kNone;
    doc_->eventPos.charId = kNone;
  }
}

void ListRemover::drop(uint32_t slot) {
  unlink(slot);
  release(slot);
}

bool ListRemover::movePos(const Place& place, ANNOPOS* p) const {
  if (!inTextOf(*p, place.at) || p->textIndex < place.before) return false;
  if (!place.textFollows) {
    *p = place.at;
  } else if (p->textIndex < place.before + place.size) {
    p->textIndex = place.before;
  } else {
    p->textIndex -= place.size;
  }
  return true;
}

void ListRemover::repairPositions(const Place& place) {
  const uint64_t placeChar = charOrder(place.at.charId);
  // Entries whose start falls back to the place itself now start after
  // every inserted-text position of the place: those that stand before
  // the place's last entry in inserted text are moved behind it.
  uint32_t lastInText = kNone;
  std::vector<uint32_t> toMove;
  std::vector<uint32_t> pending;
  // Entries before where the block index puts the place's item end in
  // earlier blocks: nothing of them lies at the place.
  uint32_t s = list_->index->firstAnnoFromBlock(place.at.itemId);
  while (s != kNone) {
    ANNOLISTENTRY& f = at(s);
    const uint32_t next = f.next;
    StoredListRecord& r = f.anno.list;
    if (r.start.itemId > place.at.itemId) break;
    if (r.start.itemId == place.at.itemId && charOrder(r.start.charId) > placeChar) break;
    if (isInsertionType(f.type)) {
      // Insertions move as a whole; those behind the removed one lose its
      // characters from their stored index.
      if (inTextOf(r.start, place.at) && r.start.textIndex > place.before) {
        r.start.textIndex -= place.size;
        if (inTextOf(r.end, place.at)) r.end.textIndex -= place.size;
      }
    } else {
      const bool wasInText = inTextOf(r.start, place.at);
      const bool startMoved = movePos(place, &r.start);
      const bool endMoved = movePos(place, &r.end);
      if ((startMoved || endMoved) && ANCompPos(&r.start, &r.end) >= 0) {
        if (isRangeType(f.type)) {
          drop(s);
          s = next;
          continue;
        }
        r.end = oneFurther(r.start);
      }
      if (wasInText && !inTextOf(r.start, place.at)) pending.push_back(s);
    }
    if (inTextOf(r.start, place.at)) {
      lastInText = s;
      toMove.insert(toMove.end(), pending.begin(), pending.end());
      pending.clear();
    }
    s = next;
  }
  uint32_t anchor = lastInText;
  for (const uint32_t m : toMove) {
    moveEntryAfter(list_, m, anchor);
    anchor = m;
  }
}

void ListRemover::joinTexts(const Place& place, nuk::WString* joined) {
  StoredListRecord& left = at(place.left).anno.list;
  StoredListRecord& right = at(place.right).anno.list;
  const uint32_t joinedEnd = place.before + insertionSize(at(place.right));
  const bool rightWasLast = right.start.kind != ANPOS_INSERTED;
  doc_->textStore->releaseAnnoText(insertedTextOf(at(place.left).anno));
  left.data.text = joined;
  // The joined text ends where the right one did, and takes its stored
  // position (the plain place when the right text was the place's last).
  left.start = right.start;
  left.end = right.end;
  doc_->textStore->releaseAnnoText(insertedTextOf(at(place.right).anno));
  right.data.text = nullptr;
  drop(place.right);
  // What started inside the right text now lies inside the left one's, so
  // it stands before it; behind a plain insertion nothing of kind 5 may
  // stand at all.
  uint32_t s = at(place.left).next;
  while (s != kNone && samePlace(at(s).anno.list.start, place.at)) {
    const uint32_t next = at(s).next;
    const ANNOPOS& start = at(s).anno.list.start;
    if (start.kind == ANPOS_INSERTED && !isInsertionType(at(s).type) &&
        (rightWasLast || start.textIndex < joinedEnd))
      moveBefore(s, place.left);
    s = next;
  }
}

void ListRemover::moveBefore(uint32_t slot, uint32_t before) {
  moveEntryAfter(list_, slot, at(before).prev);
}

}  // namespace anno
