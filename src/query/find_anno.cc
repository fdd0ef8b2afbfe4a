// ANFindAnno: searches the position-ordered list by one of six search
// kinds and an id key, and reports the found annotation's id, range and
// user data.
#include "anno/nuk/string.h"
#include "document/anno_doc.h"
#include "document/guard.h"
#include "host/block_lock.h"
#include "store/anno_list.h"
#include "store/list_index.h"

namespace anno {

namespace {

constexpr uint32_t kFindSize = 72;
constexpr uint32_t kKindMask = 0xFF;
constexpr uint32_t kAllBits = 0x1000;  // the id has every bit of the key
constexpr uint32_t kEqual = 0x2000;    // the id equals the key
constexpr uint32_t kEndBound = 0x1;    // kind 4: the input end bounds too
constexpr uint32_t kEligibleFlag = 0x10000;

int cmp(const ANNOPOS& a, const ANNOPOS& b) { return ANCompPos(&a, &b); }

class Finder {
 public:
  Finder(uint64_t doc, ANNOLIST* list, uint32_t flags, const ANNOFIND& find)
      : doc_(doc), list_(list), flags_(flags), find_(find) {}

  // The found slot, or kNone.
  uint32_t search() const {
    switch (find_.mode & kKindMask) {
      case 1:
        return forwardMatch(list_->head);
      case 2:
        return backwardMatch(list_->tail);
      case 3:
        return backwardMatch(lastEndingAtOrBefore());
      case 4:
        return forwardMatch(firstStartingAfter());
      case 5:
        return forwardMatch(firstStartingAtOrAfter());
      case 6:
        return covering();
      default:
        return kNone;
    }
  }

  // Fills the output fields from the entry at `slot`.
  void report(uint32_t slot, ANNOFIND* out) const {
    const ANNOLISTENTRY& e = entry(slot);
    const StoredListRecord& r = e.anno.list;
    out->annoId = r.annoId;
    out->userData = r.userData;
    if (e.type != ANTYPE_INSERTTEXT && e.type != ANTYPE_INSERTMARK) {
      out->start = r.start;
      out->end = r.end;
      return;
    }
    const uint32_t n = insertedLength(e);
    const ANNOPOS place{r.start.itemId, r.start.charId, 0, 0};
    out->end = place;
    if (r.start.kind == ANPOS_INSERTED) {
      out->start = r.start;
      out->start.textIndex -= n;
    } else {
      out->start = ANNOPOS{place.itemId, place.charId, ANPOS_INSERTED, insertedIndices(place) - n};
    }
  }

 private:
  const ANNOLISTENTRY& entry(uint32_t slot) const { return listEntry(list_, slot); }
  const StoredListRecord& rec(uint32_t slot) const { return entry(slot).anno.list; }

  bool idMatches(uint32_t slot) const {
    const uint32_t id = rec(slot).annoId;
    const uint32_t key = static_cast<uint32_t>(find_.key);
    if (find_.mode & kAllBits) return (id & key) == key;
    if (find_.mode & kEqual) return id == key;
    return false;
  }

  // Kinds 3 and 4 pass over entries that do not qualify as a found end.
  bool eligible(uint32_t slot, bool backwards) const {
    const StoredListRecord& r = rec(slot);
    if (find_.key > 0) {
      return (r.flags & kEligibleFlag) != 0 || (backwards && r.end.kind == kNone) ||
             r.end.charId != kNone;
    }
    if (!backwards) return true;
    // Built annotations keep the item and character that follow their tag
    // in the end's last two words.
    return !(find_.pos.itemId == r.end.kind && find_.pos.charId == r.end.textIndex);
  }

  uint32_t forwardMatch(uint32_t from) const {
    for (uint32_t s = from; s != kNone; s = entry(s).next)
      if (idMatches(s)) return s;
    return kNone;
  }
  uint32_t backwardMatch(uint32_t from) const {
    for (uint32_t s = from; s != kNone; s = entry(s).prev)
      if (idMatches(s)) return s;
    return kNone;
  }

  // Where a scan forward for pos begins: entries before it end in earlier
  // blocks of the index, so none of them starts or ends at or after pos.
  uint32_t scanStart() const { return list_->index->firstAnnoFromBlock(find_.pos.itemId); }

  // Kind 3: from the tail, the first eligible entry ending at or before pos.
  // Entries at later places than pos start, and so end, after it: the walk
  // back begins at the last entry of pos's place or the one before.
  uint32_t lastEndingAtOrBefore() const {
    uint32_t s = list_->index->lastAtOrBefore(find_.pos);
    while (s != kNone && (cmp(rec(s).end, find_.pos) > 0 || !eligible(s, true))) s = entry(s).prev;
    return s;
  }
  // Kind 4: from the head, the first eligible entry starting after pos
  // (and, with kEndBound, after the input end).
  uint32_t firstStartingAfter() const {
    const bool bound = (flags_ & kEndBound) != 0;
    uint32_t s = scanStart();
    while (s != kNone) {
      const ANNOPOS& start = rec(s).start;
      const bool over = cmp(start, find_.pos) <= 0 || (bound && cmp(start, find_.end) <= 0);
      if (!over && eligible(s, false)) break;
      s = entry(s).next;
    }
    return s;
  }
  uint32_t firstStartingAtOrAfter() const {
    uint32_t s = scanStart();
    while (s != kNone && cmp(rec(s).start, find_.pos) < 0) s = entry(s).next;
    return s;
  }
  // Kind 6: the first entry with start <= pos <= end whose id matches.
  uint32_t covering() const {
    for (uint32_t s = scanStart(); s != kNone; s = entry(s).next) {
      const StoredListRecord& r = rec(s);
      if (cmp(r.start, find_.pos) > 0) break;
      if (cmp(find_.pos, r.end) <= 0 && idMatches(s)) return s;
    }
    return kNone;
  }

  static uint32_t insertedLength(const ANNOLISTENTRY& e) {
    if (e.type == ANTYPE_INSERTMARK) return 1;
    const auto* text = static_cast<const nuk::WString*>(e.anno.list.data.text);
    return text == nullptr ? 0 : static_cast<uint32_t>(text->length());
  }

  // The number of inserted-text positions at `place`, stepping from its
  // index 0 until a position that is not inserted text.
  uint32_t insertedIndices(const ANNOPOS& place) const {
    ANNOPOS p{place.itemId, place.charId, ANPOS_INSERTED, 0};
    uint32_t count = 0;
    while (p.kind == ANPOS_INSERTED && p.itemId == place.itemId && p.charId == place.charId) {
      ++count;
      ANNOPOS next{};
      if (ANNextPos(doc_, &p, &next, 0) != ANERR_OK) break;
      p = next;
    }
    return count;
  }

  uint64_t doc_;
  ANNOLIST* list_;
  uint32_t flags_;
  const ANNOFIND& find_;
};

}  // namespace

extern "C" ANNO_API uint32_t ANFindAnno(uint64_t doc, uint32_t flags, ANNOFIND* find) {
  return guardCall([&]() -> uint32_t {
    DocRecord rec(doc);
    if (!rec.ok()) return rec.status();
    if (find == nullptr || find->size != kFindSize) return ANERR_BADPARAM;
    if (rec->hList == 0) return ANERR_NOTFOUND;
    BlockLock<ANNOLIST> list(rec->hList);
    if (!list) return ANERR_NOTFOUND;
    const Finder finder(doc, list.get(), flags, *find);
    const uint32_t slot = finder.search();
    if (slot == kNone) return ANERR_NOTFOUND;
    finder.report(slot, find);
    return ANERR_OK;
  });
}

}  // namespace anno
