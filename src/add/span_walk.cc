// The type-3 span walk of placement and the list queries it relies on.
// A span avoids invisible items (change types 240 and 241) and text that
// spans already cover, and is cut at every object position inside it,
// where a type-7 piece marks the object.
#include "add/span_walk.h"

#include "add/placement.h"
#include "host/block_lock.h"
#include "store/anno_list.h"
#include "store/list_index.h"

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
    const bool counted = e.type == ANTYPE_SPAN ||
                         (withPointSpans && e.type == ANTYPE_POINTSPAN);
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
bool isObjectPosition(uint64_t doc, uint64_t chunker, ANNOTEXTTRACK* text,
                      const ANNOPOS& p) {
  if (ANIsAnnoTextPos(&p)) {
    uint16_t ch = 0;
    return ANGetAnnoText(doc, text, &p, &ch) == kInsertMarkText;
  }
  CHITEM item{};
  return CHGetChangeItem(chunker, p.itemId, &item, nullptr) == 0 &&
         item.type == CHTYPE_STRUCT && item.value[0] == 1;
}

uint32_t placePiece(uint64_t doc, uint16_t type, const ANNOLISTRECORD& span,
                    const ANNOPOS& start, const ANNOPOS& end) {
  VTRANNOTYPES piece{};
  piece.list.size = kPieceSize;
  piece.list.annoId = span.annoId;
  piece.list.userData = span.userData;
  piece.list.start = start;
  piece.list.end = end;
  return placeAnno(doc, type, &piece, kPlacePiece);
}

}  // namespace

bool isInType3Span(uint64_t record, const ANNOPOS* pos) {
  return inSpanOf(record, pos, false);
}

bool isInType3Or7Span(uint64_t record, const ANNOPOS* pos) {
  return inSpanOf(record, pos, true);
}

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

uint32_t cutSpan(uint64_t doc, const DocRecord& rec, VTRANNOTYPES* span,
                 bool* insertLast) {
  ANNOLISTRECORD& p = span->list;
  const uint64_t record = rec.handle();
  const uint64_t chunker = rec->hChunker;
  // The list may come into being while pieces are placed.
  auto hasList = [&rec] { return rec->hList != 0; };
  auto passes = [&](const ANNOPOS& q) {
    return !onInvisibleItem(chunker, q) &&
           !(hasList() && isInType3Or7Span(record, &q));
  };
  *insertLast = false;
  // A step the walk cannot take ends it with that step's code.
  uint32_t failure = ANERR_OK;
  auto step = [&](ANNOPOS* q) { return stepPos(doc, q, &failure); };

  // An end on an object or break item covers that item as a whole.
  if (p.end.charId != kNone) {
    CHITEM item{};
    if (CHGetChangeItem(chunker, p.end.itemId, &item, nullptr) == 0 &&
        item.type == CHTYPE_STRUCT)
      p.end.charId = kNone;
  }

  // Trim the start to the first passing position; when none passes, the
  // span keeps only its last position.
  {
    ANNOPOS cur = p.start;
    ANNOPOS lastExamined = p.start;
    bool found = false;
    while (before(cur, p.end)) {
      if (passes(cur)) {
        found = true;
        break;
      }
      lastExamined = cur;
      if (!step(&cur)) break;
    }
    p.start = found ? cur : lastExamined;
  }

  // Trim the end to just after the last passing position.
  {
    ANNOPOS last = p.start;
    for (ANNOPOS cur = p.start; notAfter(cur, p.end);) {
      if (passes(cur)) last = cur;
      if (!step(&cur)) break;
    }
    if (step(&last) && before(last, p.end)) p.end = last;
  }

  if (ANCompPos(&p.start, &p.end) == 0) {
    step(&p.end);
    if (failure != ANERR_OK) return failure;
    *insertLast = true;
    return ANERR_OK;
  }

  WalkRecords walk(doc);
  const uint32_t tracking = ANStartAnnoTrack(doc, &p.start, &walk.track);
  if (ANStartAnnoTextTrack(doc, &walk.text) != ANERR_OK) return ANERR_ALLOCFAILED;

  ANNOPOS segStart = p.start;
  ANNOPOS cur = p.start;
  bool leftOnInvisible = false;
  while (before(cur, p.end)) {
    while (hasList() && isInType3Span(record, &cur) && notAfter(cur, p.end)) {
      if (!step(&cur)) {
        cur = p.end;
        break;
      }
    }
    const ANNOPOS c0 = cur;
    bool stuck = false;
    while (!stuck && onInvisibleItem(chunker, cur)) stuck = !step(&cur);
    if (stuck || !before(cur, p.end)) {
      leftOnInvisible = true;
      break;
    }
    ANNOPOS next = cur;
    if (!step(&next)) next = p.end;
    const bool object = isObjectPosition(doc, chunker, &walk.text, cur);
    uint16_t pending = 0;
    if (tracking == kTrackingOn &&
        (ANTrackAnno(doc, &cur, &walk.track) & ANTRACK_POINTSPAN) != 0)
      pending = walk.track.pointSpanPending;
    if (object) {
      while (hasList() && isInType3Span(record, &segStart) && before(segStart, cur))
        if (!step(&segStart)) break;
      if (before(segStart, cur)) {
        const uint32_t code = placePiece(doc, ANTYPE_SPAN, p, segStart, c0);
        if (code != ANERR_OK) return code;
      }
      if (pending == 0) {
        const uint32_t code = placePiece(doc, ANTYPE_POINTSPAN, p, cur, cur);
        if (code != ANERR_OK) return code;
      }
      segStart = next;
    }
    cur = next;
  }

  if (!leftOnInvisible) {
    while (onInvisibleItem(chunker, segStart))
      if (!step(&segStart)) break;
    while (hasList() && isInType3Or7Span(record, &segStart) && before(segStart, p.end))
      if (!step(&segStart)) break;
  }

  if (failure != ANERR_OK) return failure;
  if (before(segStart, p.end)) {
    p.start = segStart;
    *insertLast = true;
  }
  return ANERR_OK;
}
