// Placing insertions (types 5 and 6) in the annotation list. Insertions at
// a place stand before the entries starting there; the inserted-text
// positions (kind 5) of a place count the characters of its insertions in
// chain order, so every new insertion shifts the positions behind it, may
// split a text (a type 6 inside it) or join one (a type 5 next to it).
// Where a shift moves some entries of one start and not others, or moves
// an entry past an insertion it stood in front of, those entries are
// relinked so that every start stays at or after the first character of
// the entry before it (the order list_check.cc states).
#include <algorithm>
#include <vector>

#include "store/list_index.h"
#include "store/list_inserter.h"
#include "store/text_store.h"

namespace anno {

namespace {

// Point types whose inserted-text start moves only when strictly after
// the insertion point.
bool shiftsOnlyWhenAfter(uint16_t type) {
  return type == ANTYPE_POINTVALUE || type == ANTYPE_POINTVALUE2 || type == ANTYPE_INSERTMARK;
}
bool isPointType(uint16_t type) {
  return type == ANTYPE_POINTVALUE || type == ANTYPE_POINTVALUE2 || type == ANTYPE_INSERTTEXT ||
         type == ANTYPE_INSERTMARK;
}

}  // namespace

uint32_t ListInserter::placeInsertion(uint16_t type, VTRANNOTYPES* r, uint32_t p, bool verbatim) {
  list()->hasInserts = 1;
  const ANNOPOS rs = r->list.start;
  const nuk::WString* rText = type == ANTYPE_INSERTTEXT ? insertedTextOf(*r) : nullptr;
  const uint32_t len = type == ANTYPE_INSERTTEXT
                           ? (rText == nullptr ? 0 : static_cast<uint32_t>(rText->length()))
                           : 1;
  const InsertionSite site = findInsertionSite(rs, p);

  // A copy (verbatim) keeps its stored start where the destination's
  // place can hold it: a plain one always becomes the place's last
  // insertion; one inside inserted text only where the characters before
  // it end where its own begin and no insertion of the place follows it.
  // Anywhere else it would make the place's indices disagree, so it goes
  // in as the place's new last insertion, after the destination's own
  // text: no position of the destination moves.
  if (verbatim && rs.kind == ANPOS_INSERTED &&
      (site.plainBefore || site.insertionAfter || rs.textIndex != site.count + len)) {
    r->list.start = ANNOPOS{rs.itemId, rs.charId, 0, 0};
    r->list.end = oneFurther(r->list.start);
    return placeInsertion(type, r, findPlace(r->list.start), true);
  }
  if (!verbatim && rs.kind == ANPOS_INSERTED && !fitsInsertedText(type, rs, site))
    return ANERR_BADPARAM;

  // R's index after shifting (the shift itself waits until every new
  // text is had, so that a failure changes nothing).
  const uint32_t shifted =
      (!verbatim && rs.kind == ANPOS_INSERTED) ? rs.textIndex + len : rs.textIndex;
  if (type == ANTYPE_INSERTTEXT && (site.left != kNone || site.right != kNone))
    return joinText(type, r, site, len, shifted, verbatim);
  if (!verbatim && type == ANTYPE_INSERTMARK && site.right != kNone && rs.kind == ANPOS_INSERTED &&
      shifted > site.count + 1)
    return splitTextAtMark(type, r, site, len, shifted);
  return linkInsertion(type, r, site, len, verbatim);
}

ListInserter::InsertionSite ListInserter::findInsertionSite(const ANNOPOS& rs, uint32_t p) const {
  // Chain position: after an insertion P, else in front of the entries
  // that start where R does.
  InsertionSite site;
  site.pp = p;
  if (p == kNone || !isInsertionType(at(p).type)) {
    while (site.pp != kNone && !isInsertionType(at(site.pp).type) &&
           ANCompPos(&startOf(site.pp), &rs) == 0)
      site.pp = at(site.pp).prev;
  }
  // Neighbours at the place and the characters inserted before R.
  for (uint32_t s = site.pp; s != kNone && samePlace(startOf(s), rs); s = at(s).prev) {
    if (!isInsertionType(at(s).type)) continue;
    site.count += insertionSize(at(s));
    if (startOf(s).kind != ANPOS_INSERTED) site.plainBefore = true;
    if (site.nearest == kNone && at(s).type == ANTYPE_INSERTTEXT) site.left = s;
    if (site.nearest == kNone) site.nearest = s;
  }
  for (uint32_t s = after(site.pp); s != kNone && samePlace(startOf(s), rs) && !site.insertionAfter;
       s = at(s).next) {
    if (!isInsertionType(at(s).type)) continue;
    if (at(s).type == ANTYPE_INSERTTEXT) site.right = s;
    site.insertionAfter = true;
  }
  return site;
}

bool ListInserter::fitsInsertedText(uint16_t type, const ANNOPOS& rs,
                                    const InsertionSite& site) const {
  // The plain insertion is the last of its place: nothing inside inserted
  // text can follow it.
  if (site.plainBefore) return false;
  if (rs.textIndex == site.count) return true;
  // Inside the right neighbour's text, which a mark splits and a text joins.
  return site.right != kNone && rs.textIndex > site.count &&
         rs.textIndex - site.count <= insertionSize(at(site.right)) &&
         !(type == ANTYPE_INSERTTEXT && site.left != kNone);
}

uint32_t ListInserter::joinText(uint16_t type, VTRANNOTYPES* r, const InsertionSite& site,
                                uint32_t len, uint32_t shifted, bool verbatim) {
  const ANNOPOS rs = r->list.start;
  const nuk::WString* rText = insertedTextOf(*r);
  const uint32_t target = site.left != kNone ? site.left : site.right;
  nuk::WString* old = insertedTextOf(at(target).anno);
  const nuk::WString oldText = old != nullptr ? *old : nuk::WString();
  nuk::WString joined;
  if (site.left != kNone) {
    joined = oldText;
    if (rText != nullptr) joined.append(*rText);
  } else {
    const int64_t k =
        std::clamp<int64_t>(static_cast<int64_t>(shifted) - len - site.count, 0, oldText.length());
    joined.append(oldText.chars(), static_cast<int>(k));
    if (rText != nullptr) joined.append(*rText);
    joined.append(oldText.chars() + k, oldText.length() - static_cast<int>(k));
  }
  InternedText interned = intern(&joined);
  if (!verbatim) shiftForInsertion(type, r, len, site.count, site.pp);
  StoredListRecord& t = at(target).anno.list;
  if (site.left != kNone && t.start.kind == ANPOS_INSERTED &&
      (verbatim || rs.kind != ANPOS_INSERTED)) {
    // The left neighbour stores the index after its characters, which
    // the shift above leaves alone for a plain R (and a copy is not
    // shifted for).
    t.start.textIndex += len;
    t.end = oneFurther(t.start);
  }
  doc_->textStore->releaseAnnoText(old);
  t.data.text = interned.release();
  if ((r->list.flags & kTempTextFlag) != 0) {
    delete insertedTextOf(*r);
    r->list.data.text = nullptr;
    r->list.flags &= ~kTempTextFlag;
  }
  return ANERR_OK;
}

// The first part of the text becomes an entry of its own in front of the
// mark; the right neighbour keeps the rest.
uint32_t ListInserter::splitTextAtMark(uint16_t type, VTRANNOTYPES* r, InsertionSite site,
                                       uint32_t len, uint32_t shifted) {
  const ANNOPOS rs = r->list.start;
  nuk::WString* old = insertedTextOf(at(site.right).anno);
  const nuk::WString oldText = old != nullptr ? *old : nuk::WString();
  const int k = static_cast<int>(
      std::min<int64_t>(static_cast<int64_t>(shifted) - 1 - site.count, oldText.length()));
  const nuk::WString head(oldText, 0, k);
  const nuk::WString rest(oldText, k, oldText.length() - k);
  InternedText headText = intern(&head);
  InternedText restText = intern(&rest);
  site.pp = shiftForInsertion(type, r, len, site.count, site.pp);
  VTRANNOTYPES a = recordOf(at(site.right).anno);  // the split entry's fields
  a.list.start = ANNOPOS{rs.itemId, rs.charId, ANPOS_INSERTED, shifted - 1};
  a.list.end = oneFurther(a.list.start);
  a.list.data.text = headText.get();
  a.list.flags &= ~kTempTextFlag;
  uint32_t aSlot = kNone;
  const uint32_t rc = linkAndGrow(ANTYPE_INSERTTEXT, a, site.pp, &aSlot);
  if (aSlot == kNone) return rc;
  headText.release();  // the new entry's use
  doc_->textStore->releaseAnnoText(old);
  at(site.right).anno.list.data.text = restText.release();
  const uint32_t rc2 = linkAndGrow(type, *r, aSlot);
  return rc != ANERR_OK ? rc : rc2;
}

uint32_t ListInserter::linkInsertion(uint16_t type, VTRANNOTYPES* r, InsertionSite site,
                                     uint32_t len, bool verbatim) {
  const ANNOPOS rs = r->list.start;
  InternedText interned;
  if (type == ANTYPE_INSERTTEXT) interned = intern(insertedTextOf(*r));
  if (!verbatim) site.pp = shiftForInsertion(type, r, len, site.count, site.pp);
  if (verbatim && rs.kind != ANPOS_INSERTED && site.plainBefore) {
    // The place's plain insertion stops being its last: it now stores the
    // index after its characters, as a shift would have made it.
    StoredListRecord& q = at(site.nearest).anno.list;
    q.start = ANNOPOS{rs.itemId, rs.charId, ANPOS_INSERTED, site.count};
    q.end = oneFurther(q.start);
  }
  if (rs.kind != ANPOS_INSERTED && site.plainBefore) keepBeyondBehind(site.nearest);
  VTRANNOTYPES stored = *r;
  if (interned.get() != nullptr) {
    stored.list.data.text = interned.get();
    stored.list.flags &= ~kTempTextFlag;
  }
  uint32_t slot = kNone;
  const uint32_t rc = linkAndGrow(type, stored, site.pp, &slot);
  if (interned.get() != nullptr && slot != kNone) adoptText(r, interned.release());
  return rc;
}

void ListInserter::keepBeyondBehind(uint32_t q) {
  const ANNOPOS qs = startOf(q);
  std::vector<uint32_t> beyond;
  for (uint32_t s = at(q).prev;
       s != kNone && !isInsertionType(at(s).type) && samePlace(startOf(s), qs); s = at(s).prev)
    if (ANCompPos(&startOf(s), &qs) > 0) beyond.push_back(s);
  for (auto it = beyond.rbegin(); it != beyond.rend(); ++it) {
    // Behind q, after what starts at or before it (those entries are in
    // order of their starts up to the next insertion).
    uint32_t before = q;
    for (uint32_t n = at(q).next;
         n != kNone && !isInsertionType(at(n).type) && samePlace(startOf(n), qs) &&
         ANCompPos(&startOf(n), &startOf(*it)) <= 0;
         n = at(n).next)
      before = n;
    moveEntryAfter(list(), *it, before);
  }
}

uint32_t ListInserter::shiftForInsertion(uint16_t type, VTRANNOTYPES* r, uint32_t len,
                                         uint32_t count, uint32_t pp) {
  const ANNOPOS rs = r->list.start;
  const bool inText = rs.kind == ANPOS_INSERTED;
  const ANNOPOS placeStart{rs.itemId, rs.charId, ANPOS_INSERTED, count};
  // The entries (other than insertions) that start where R goes inside
  // inserted text. Point values among them stay on their character, now
  // R's first, while the others move behind R's characters; wherever they
  // stood, they are relinked below so that the chain stays in order.
  std::vector<uint32_t> atR;
  // Entries up to P' stand before R; a text there that ends where a mark
  // goes keeps its place. Only entries that start at R's place look at
  // it, and P' stands behind those when it is one of R's place itself.
  // The scan starts where the block index puts R's item: entries before
  // that end in earlier blocks, so nothing of them is at R's place.
  bool beforeR = pp != kNone && samePlace(startOf(pp), rs);
  for (uint32_t s = list()->index->firstAnnoFromBlock(rs.itemId); s != kNone; s = at(s).next) {
    StoredListRecord& e = at(s).anno.list;
    const uint16_t t = at(s).type;
    const bool keptBefore = beforeR && type == ANTYPE_INSERTMARK && isInsertionType(t);
    if (s == pp) beforeR = false;
    if (e.start.itemId > rs.itemId) break;
    if (e.start.itemId == rs.itemId && charOrder(e.start.charId) > charOrder(rs.charId)) break;
    if (inText) {
      if (!isInsertionType(t) && e.start.kind == ANPOS_INSERTED && samePlace(e.start, rs) &&
          e.start.textIndex == rs.textIndex)
        atR.push_back(s);
      const bool emptyAtR = isRangeType(t) && ANCompPos(&e.start, &e.end) == 0;
      if (e.start.kind == ANPOS_INSERTED && samePlace(e.start, rs) &&
          (e.start.textIndex > rs.textIndex ||
           (e.start.textIndex == rs.textIndex && !shiftsOnlyWhenAfter(t) && !keptBefore))) {
        e.start.textIndex += len;
        if (isPointType(t)) e.end = oneFurther(e.start);
        // An empty range moves whole, so that it stays empty.
        if (emptyAtR) e.end = e.start;
      }
      if (isRangeType(t) && !emptyAtR && e.end.kind == ANPOS_INSERTED && samePlace(e.end, rs) &&
          e.end.textIndex > rs.textIndex)
        e.end.textIndex += len;
    } else if (isRangeType(t) && ANCompPos(&e.end, &rs) == 0) {
      // An empty range at the place moves whole, so that it stays empty.
      if (ANCompPos(&e.start, &rs) == 0) e.start = placeStart;
      e.end = placeStart;
    } else if (ANCompPos(&e.start, &rs) == 0 &&
               (t != ANTYPE_INSERTTEXT || type == ANTYPE_INSERTMARK)) {
      e.start = placeStart;
      // A highlight or span keeps its end; a one-position entry moves whole.
      if (t != ANTYPE_HILITE && t != ANTYPE_SPAN) e.end = oneFurther(e.start);
    }
  }
  if (inText) {
    r->list.start.textIndex += len;
    if (r->list.end.kind == ANPOS_INSERTED) r->list.end.textIndex += len;
  }
  // Those that stayed go right after P', then R, then those that moved:
  // what stands after P' starts at R's index or later, so both groups are
  // in order there.
  uint32_t anchor = pp;
  for (const uint32_t s : atR) {
    if (startOf(s).textIndex != rs.textIndex) continue;
    moveEntryAfter(list(), s, anchor);
    anchor = s;
  }
  pp = anchor;
  for (const uint32_t s : atR) {
    if (startOf(s).textIndex == rs.textIndex) continue;
    moveEntryAfter(list(), s, anchor);
    anchor = s;
  }
  return pp;
}

}  // namespace anno
