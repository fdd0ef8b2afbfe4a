// The tracking cursor: start, per-position report, stepping and end of an
// export filter's walk over the annotation list.
#include "cursor/anno_track.h"

#include <cstring>

#include "cursor/highlight_rules.h"
#include "cursor/relevant_entry.h"
#include "document/anno_doc.h"
#include "document/guard.h"
#include "host/block_lock.h"
#include "mapping/position_map.h"
#include "store/anno_list.h"
#include "store/list_chain.h"
#include "text/text_track.h"

namespace anno {

namespace {

const StoredListRecord& recordAt(ANNOLIST* list, uint32_t slot) {
  return listEntry(list, slot).anno.list;
}

// Reports again what was in effect at the previous reporting call, so that
// the caller sees its end: spans, point spans and the highlight.
uint32_t reportCarryOver(ANNOLIST* list, uint32_t old, ANNOTRACK* t) {
  uint32_t flags = 0;
  if (t->spanPending) {
    flags = ANTRACK_SPAN;
    if (old != kNone) {
      t->userData = recordAt(list, old).userData;
      t->annoId = recordAt(list, old).annoId;
    }
    t->spanPending = 0;
  }
  if (t->pointSpanPending) {
    flags |= ANTRACK_POINTSPAN;
    t->pointSpanPending = 0;
  }
  if (t->hilite != kNone) {
    flags |= ANTRACK_HILITE;
    clearHighlightState(t);
  }
  return flags;
}

// Reports entry e, active at the position of the step: returns the flag
// it adds. Where several fill the same fields the last one reported wins.
uint32_t reportActive(uint64_t doc, const ANNODOC& rec, ANNOLIST* list, uint32_t e, ANNOTRACK* t) {
  const ANNOLISTENTRY& entry = listEntry(list, e);
  const StoredListRecord& r = entry.anno.list;
  t->serial = r.serial;
  switch (entry.type) {
    case ANTYPE_HILITE:
      return chooseHighlight(doc, rec, list, e, t) ? ANTRACK_HILITE : 0;
    case ANTYPE_POINTVALUE:
    case ANTYPE_POINTVALUE2:
      t->value = r.data.value;
      t->annoId = r.annoId;
      return entry.type == ANTYPE_POINTVALUE ? ANTRACK_POINTVALUE : ANTRACK_POINTVALUE2;
    case ANTYPE_SPAN:
      t->userData = r.userData;
      t->annoId = r.annoId;
      t->spanPending = 1;
      return ANTRACK_SPAN;
    case ANTYPE_INSERTTEXT:
      t->userData = r.userData;
      t->annoId = r.annoId;
      t->text = reinterpret_cast<uint64_t>(r.data.text);
      return ANTRACK_INSERTTEXT;
    case ANTYPE_POINTSPAN:
      t->pointSpanPending = 1;
      return ANTRACK_POINTSPAN;
    default:  // single-position insertions and unknown types report nothing
      return 0;
  }
}

// One pass from the scan start c (the first entry not over before pos):
// the next position at which anything can change, and, with `scan`, the
// flags of the entries active at pos. The next position is sought up to
// the first start after it, the active entries up to the first start
// after pos; entries passed that ended before pos cost two comparisons.
uint32_t stepFrom(uint64_t doc, const ANNODOC& rec, ANNOLIST* list, uint32_t c, const ANNOPOS& pos,
                  bool scan, ANNOTRACK* t) {
  if (c == kNone) {
    t->nextPos.itemId = kTrackEnded;
    t->nextPos.charId = kTrackEnded;
    return 0;
  }
  const StoredListRecord& cr = recordAt(list, c);
  if (comparePositions(cr.start, pos) > 0) {
    t->nextPos = cr.start;
    return 0;
  }
  t->nextPos = cr.end;
  uint32_t flags = 0;
  if (scan && comparePositions(cr.end, pos) > 0) flags |= reportActive(doc, rec, list, c, t);
  bool sizing = true;
  for (uint32_t e = listEntry(list, c).next; e != kNone && (sizing || scan);
       e = listEntry(list, e).next) {
    const StoredListRecord& er = recordAt(list, e);
    const bool after = comparePositions(er.start, pos) > 0;
    if (sizing && comparePositions(er.start, t->nextPos) > 0) sizing = false;
    if (scan) {
      if (after) {
        scan = false;
      } else if (comparePositions(er.end, pos) > 0) {
        flags |= reportActive(doc, rec, list, e, t);
      }
    }
    if (!sizing) continue;
    if (after) {
      t->nextPos = er.start;
    } else if (comparePositions(er.end, pos) > 0 && comparePositions(er.end, t->nextPos) <= 0) {
      t->nextPos = er.end;
    }
  }
  return flags;
}

uint32_t trackAnno(uint64_t doc, const ANNOPOS& pos, ANNOTRACK* t) {
  // Nothing changes before nextPos: most positions of a walk end here,
  // without looking the record up.
  if (comparePositions(pos, t->nextPos) < 0) return 0;
  DocRecord rec(doc);
  if (!rec.ok()) return 0;
  BlockLock<ANNOLIST> lock(walkedList(*rec.get()));
  return trackAt(doc, *rec.get(), lock.get(), pos, t);
}

}  // namespace

uint64_t walkedList(const ANNODOC& rec) { return rec.suppressed != 0 ? 0 : rec.hList; }

uint32_t trackAt(uint64_t doc, const ANNODOC& rec, ANNOLIST* list, const ANNOPOS& pos,
                 ANNOTRACK* t) {
  if (comparePositions(pos, t->nextPos) < 0) return 0;
  if (list == nullptr) return 0;
  const uint32_t old = t->current;
  // The record is the caller's: a slot outside the block is no walk of ours.
  if (old != kNone && old >= list->capacity) return 0;

  uint32_t flags = reportCarryOver(list, old, t);
  if (old == kNone || comparePositions(recordAt(list, old).end, pos) <= 0)
    t->current = nextRelevantEntry(list, old, &pos);
  t->hilite = kNone;
  return flags | stepFrom(doc, rec, list, t->current, pos, old != kNone, t);
}

uint32_t nextWalkPos(const ANNODOC& rec, const ANNOPOS& p, ANNOPOS* next, uint32_t flags) {
  ANNOPOS t;
  const bool inserted = nextAnnoTextPos(rec, p, &t) == ANERR_OK;
  if (inserted && p.kind == ANPOS_INSERTED && t.itemId == p.itemId && t.charId == p.charId) {
    *next = t;  // the next character of the same run
    return ANERR_OK;
  }
  ANNOPOS c;
  const uint32_t rc = nextChunkerPos(rec, p, &c, flags);
  if (rc != ANERR_OK) return rc == ANERR_FAILED ? ANERR_FAILED : ANERR_NOTFOUND;
  const ANNOPOS after = inserted && comparePositions(t, c) < 0 ? t : c;
  // Every step goes forward, so that no walk can come round again.
  if (comparePositions(after, p) <= 0) return ANERR_FAILED;
  *next = after;
  return ANERR_OK;
}

extern "C" ANNO_API uint32_t ANStartAnnoTrack(uint64_t doc, const ANNOPOS* pos, ANNOTRACK* track) {
  return guardValue(0u, [&]() -> uint32_t {
    if (track == nullptr) return 0;
    const ANNOPOS p = pos != nullptr ? *pos : ANNOPOS{0, 0, 0, 0};
    std::memset(track, 0, sizeof *track);
    if (pos == nullptr) return 0;
    DocRecord rec(doc);
    if (!rec.ok() || rec->hList == 0 || rec->suppressed != 0) return 0;
    BlockLock<ANNOLIST> list(rec->hList);
    if (!list || list->count == 0) return 0;
    track->current = kNone;
    track->hilite = kNone;
    const uint32_t e = nextRelevantEntry(list.get(), kNone, &p);
    if (e == kNone) {
      track->nextPos.itemId = kTrackEnded;
      track->nextPos.charId = kTrackEnded;
      return 1;
    }
    track->current = e;
    const ANNOPOS& start = recordAt(list.get(), e).start;
    track->nextPos = comparePositions(start, p) < 0 ? p : start;
    return 2;
  });
}

extern "C" ANNO_API uint32_t ANTrackAnno(uint64_t doc, const ANNOPOS* pos, ANNOTRACK* track) {
  return guardValue(0u, [&]() -> uint32_t {
    if (pos == nullptr || track == nullptr) return 0;
    const ANNOPOS p = *pos;  // pos may point into the record
    return trackAnno(doc, p, track);
  });
}

extern "C" ANNO_API uint32_t ANNextPos(uint64_t doc, const ANNOPOS* pos, ANNOPOS* next,
                                       uint32_t flags) {
  return guardCall([&]() -> uint32_t {
    if (pos == nullptr || next == nullptr) return ANERR_BADPARAM;
    const ANNOPOS p = *pos;  // pos may be next
    DocRecord rec(doc);
    if (!rec.ok()) return ANERR_NOTFOUND;
    return nextWalkPos(*rec.get(), p, next, flags);
  });
}

extern "C" ANNO_API uint32_t ANEndAnnoTrack(uint64_t, ANNOTRACK*) { return ANERR_OK; }

}  // namespace anno
