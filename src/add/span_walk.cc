// The type-3 span walk of placement and the list queries it relies on.
// A span avoids invisible items (change types 240 and 241) and text that
// spans already cover, and is cut at every object position inside it,
// where a type-7 piece marks the object.
#include "add/span_walk.h"

#include "add/placement.h"
#include "host/block_lock.h"
#include "store/anno_list.h"
#include "store/list_index.h"

namespace anno {

namespace {

constexpr uint32_t kInvisible = CHTYPE_INVISIBLE;
constexpr uint32_t kInvisible2 = CHTYPE_INVISIBLE2;
// Answer of changeType for an item the chunker cannot read.
constexpr uint32_t kUnreadable = 0xFFFFFFFFu;
// Answer of ANGetAnnoText at a single-position insertion.
constexpr uint32_t kInsertMarkText = 6;
// Answer of ANStartAnnoTrack when tracking is on.
constexpr uint32_t kTrackingOn = 2;
constexpr uint32_t kPieceSize = 64;

bool before(const ANNOPOS& a, const ANNOPOS& b) { return ANCompPos(&a, &b) < 0; }
bool notAfter(const ANNOPOS& a, const ANNOPOS& b) { return ANCompPos(&a, &b) <= 0; }

uint32_t changeType(uint64_t chunker, uint32_t itemId) {
  CHITEM item{};
  if (CHGetChangeItem(chunker, itemId, &item, nullptr) != 0) return kUnreadable;
  return item.type;
}

bool onInvisibleItem(uint64_t chunker, const ANNOPOS& p) {
  const uint32_t t = changeType(chunker, p.itemId);
  return t == kInvisible || t == kInvisible2;
}

bool inSpanOf(uint64_t record, const ANNOPOS* pos, bool withPointSpans) {
  BlockLock<ANNODOC> doc(record);
  if (!doc || doc->hList == 0) return false;
  BlockLock<ANNOLIST> list(doc->hList);
  if (!list) return false;
  // Entries before where the block index puts pos's item end in earlier
  // blocks: none of them covers pos.
  for (uint32_t s = list->index->firstAnnoFromBlock(pos->itemId); s != kNone;) {
    const ANNOLISTENTRY& e = listEntry(list.get(), s);
    if (ANCompPos(&e.anno.list.start, pos) > 0) break;
    const bool counted = e.type == ANTYPE_SPAN || (withPointSpans && e.type == ANTYPE_POINTSPAN);
    if (counted && ANCompPos(pos, &e.anno.list.end) < 0) return true;
    s = e.next;
  }
  return false;
}

// The tracking records of one walk, ended on every exit.
struct WalkRecords {
  explicit WalkRecords(uint64_t d) : doc(d) {}
  ~WalkRecords() {
    ANEndAnnoTextTrack(doc, &text);
    ANEndAnnoTrack(doc, &track);
  }
  WalkRecords(const WalkRecords&) = delete;
  WalkRecords& operator=(const WalkRecords&) = delete;

  uint64_t doc;
  ANNOTRACK track{};
  ANNOTEXTTRACK text{};
};

// An object position: a single-position insertion, or an object item.
bool isObjectPosition(uint64_t doc, uint64_t chunker, ANNOTEXTTRACK* text, const ANNOPOS& p) {
  if (ANIsAnnoTextPos(&p)) {
    uint16_t ch = 0;
    return ANGetAnnoText(doc, text, &p, &ch) == kInsertMarkText;
  }
  CHITEM item{};
  return CHGetChangeItem(chunker, p.itemId, &item, nullptr) == 0 && item.type == CHTYPE_STRUCT &&
         item.value[0] == 1;
}

uint32_t placePiece(uint64_t doc, const DocRecord& rec, uint16_t type, const ANNOLISTRECORD& span,
                    const ANNOPOS& start, const ANNOPOS& end) {
  VTRANNOTYPES piece{};
  piece.list.size = kPieceSize;
  piece.list.annoId = span.annoId;
  piece.list.userData = span.userData;
  piece.list.start = start;
  piece.list.end = end;
  return placeAnno(doc, rec, type, &piece, kPlacePiece);
}

// One cut of a span: the document, its chunker and the step failure its
// named steps share.
class SpanCut {
 public:
  SpanCut(uint64_t doc, const DocRecord& rec, ANNOLISTRECORD& span)
      : doc_(doc), rec_(rec), record_(rec.handle()), chunker_(rec->hChunker), p_(span) {}

  uint32_t run(bool* insertLast);

 private:
  // The list may come into being while pieces are placed.
  bool hasList() const { return rec_->hList != 0; }
  bool passes(const ANNOPOS& q) const {
    return !onInvisibleItem(chunker_, q) && !(hasList() && isInType3Or7Span(record_, &q));
  }
  // A step the walk cannot take ends it with that step's code.
  bool step(ANNOPOS* q) { return stepPos(doc_, q, &failure_); }

  // An end on an object or break item covers that item as a whole.
  void coverWholeEndItem();
  // Trims the start to the first passing position; when none passes, the
  // span keeps only its last position.
  void trimStart();
  // Trims the end to just after the last passing position.
  void trimEnd();
  // Walks from the start, placing the pieces at every object position;
  // *segStart is where the text after the last object begins.
  uint32_t cutAtObjects(WalkRecords& walk, uint32_t tracking, ANNOPOS* segStart,
                        bool* leftOnInvisible);
  // The pieces at the object at `cur`: the text from *segStart up to
  // `textEnd`, then the object's type-7 piece unless one is pending there.
  uint32_t cutAtObject(ANNOPOS* segStart, const ANNOPOS& textEnd, const ANNOPOS& cur,
                       uint16_t pending);
  // Moves the last piece's start off invisible items and covered text.
  void skipToVisible(ANNOPOS* segStart);

  uint64_t doc_;
  const DocRecord& rec_;
  uint64_t record_;
  uint64_t chunker_;
  ANNOLISTRECORD& p_;
  uint32_t failure_ = ANERR_OK;
};

uint32_t SpanCut::run(bool* insertLast) {
  *insertLast = false;
  coverWholeEndItem();
  trimStart();
  trimEnd();
  if (ANCompPos(&p_.start, &p_.end) == 0) {
    step(&p_.end);
    if (failure_ != ANERR_OK) return failure_;
    *insertLast = true;
    return ANERR_OK;
  }

  WalkRecords walk(doc_);
  const uint32_t tracking = ANStartAnnoTrack(doc_, &p_.start, &walk.track);
  if (ANStartAnnoTextTrack(doc_, &walk.text) != ANERR_OK) return ANERR_ALLOCFAILED;
  ANNOPOS segStart = p_.start;
  bool leftOnInvisible = false;
  const uint32_t code = cutAtObjects(walk, tracking, &segStart, &leftOnInvisible);
  if (code != ANERR_OK) return code;
  if (!leftOnInvisible) skipToVisible(&segStart);

  if (failure_ != ANERR_OK) return failure_;
  if (before(segStart, p_.end)) {
    p_.start = segStart;
    *insertLast = true;
  }
  return ANERR_OK;
}

void SpanCut::coverWholeEndItem() {
  if (p_.end.charId == kNone) return;
  CHITEM item{};
  if (CHGetChangeItem(chunker_, p_.end.itemId, &item, nullptr) == 0 && item.type == CHTYPE_STRUCT)
    p_.end.charId = kNone;
}

void SpanCut::trimStart() {
  ANNOPOS cur = p_.start;
  ANNOPOS lastExamined = p_.start;
  bool found = false;
  while (before(cur, p_.end)) {
    if (passes(cur)) {
      found = true;
      break;
    }
    lastExamined = cur;
    if (!step(&cur)) break;
  }
  p_.start = found ? cur : lastExamined;
}

void SpanCut::trimEnd() {
  ANNOPOS last = p_.start;
  for (ANNOPOS cur = p_.start; notAfter(cur, p_.end);) {
    if (passes(cur)) last = cur;
    if (!step(&cur)) break;
  }
  if (step(&last) && before(last, p_.end)) p_.end = last;
}

uint32_t SpanCut::cutAtObjects(WalkRecords& walk, uint32_t tracking, ANNOPOS* segStart,
                               bool* leftOnInvisible) {
  ANNOPOS cur = p_.start;
  while (before(cur, p_.end)) {
    while (hasList() && isInType3Span(record_, &cur) && notAfter(cur, p_.end)) {
      if (!step(&cur)) {
        cur = p_.end;
        break;
      }
    }
    const ANNOPOS c0 = cur;
    bool stuck = false;
    while (!stuck && onInvisibleItem(chunker_, cur)) stuck = !step(&cur);
    if (stuck || !before(cur, p_.end)) {
      *leftOnInvisible = true;
      break;
    }
    ANNOPOS next = cur;
    if (!step(&next)) next = p_.end;
    const bool object = isObjectPosition(doc_, chunker_, &walk.text, cur);
    uint16_t pending = 0;
    if (tracking == kTrackingOn && (ANTrackAnno(doc_, &cur, &walk.track) & ANTRACK_POINTSPAN) != 0)
      pending = walk.track.pointSpanPending;
    if (object) {
      const uint32_t code = cutAtObject(segStart, c0, cur, pending);
      if (code != ANERR_OK) return code;
      *segStart = next;
    }
    cur = next;
  }
  return ANERR_OK;
}

uint32_t SpanCut::cutAtObject(ANNOPOS* segStart, const ANNOPOS& textEnd, const ANNOPOS& cur,
                              uint16_t pending) {
  while (hasList() && isInType3Span(record_, segStart) && before(*segStart, cur))
    if (!step(segStart)) break;
  if (before(*segStart, cur)) {
    const uint32_t code = placePiece(doc_, rec_, ANTYPE_SPAN, p_, *segStart, textEnd);
    if (code != ANERR_OK) return code;
  }
  if (pending == 0) return placePiece(doc_, rec_, ANTYPE_POINTSPAN, p_, cur, cur);
  return ANERR_OK;
}

void SpanCut::skipToVisible(ANNOPOS* segStart) {
  while (onInvisibleItem(chunker_, *segStart))
    if (!step(segStart)) break;
  while (hasList() && isInType3Or7Span(record_, segStart) && before(*segStart, p_.end))
    if (!step(segStart)) break;
}

}  // namespace

bool isInType3Span(uint64_t record, const ANNOPOS* pos) { return inSpanOf(record, pos, false); }

bool isInType3Or7Span(uint64_t record, const ANNOPOS* pos) { return inSpanOf(record, pos, true); }

bool stepPos(uint64_t doc, ANNOPOS* pos, uint32_t* failure) {
  ANNOPOS next{};
  const uint32_t rc = ANNextPos(doc, pos, &next, 0);
  if (rc != ANERR_OK) {
    if (rc != ANERR_NOTFOUND && *failure == ANERR_OK) *failure = rc;
    return false;
  }
  *pos = next;
  return true;
}

uint32_t cutSpan(uint64_t doc, const DocRecord& rec, VTRANNOTYPES* span, bool* insertLast) {
  return SpanCut(doc, rec, span->list).run(insertLast);
}

}  // namespace anno
