// The tracking cursor of export filters: ANStartAnnoTrack, ANTrackAnno,
// ANNextPos and ANEndAnnoTrack (declared in anno.h) walk the annotation
// list alongside the document and report, position by position, which
// list annotations start, continue or end. The highlight choice is in
// highlight_rules.h, the scan step in relevant_entry.h.
#ifndef ANNO_CURSOR_ANNO_TRACK_H
#define ANNO_CURSOR_ANNO_TRACK_H

#include "anno/anno.h"
#include "document/anno_doc.h"
#include "store/anno_list.h"

namespace anno {

// The value of ANNOTRACK.nextPos's itemId and charId once nothing can
// change any more: every later ANTrackAnno answers 0.
constexpr uint32_t kTrackEnded = 0xFFFFFFFFu;

// The handle of the list a walk reads: the record's, or 0 while
// annotations are suppressed.
uint64_t walkedList(const ANNODOC& rec);

// ANTrackAnno at `pos` for callers that hold the record and the list
// (null: no list to walk, or it could not be pinned).
// REQUIRES: `rec` is the pinned record of `doc`, `list` the pinned block
// of walkedList(rec) or null.
uint32_t trackAt(uint64_t doc, const ANNODOC& rec, ANNOLIST* list, const ANNOPOS& pos,
                 ANNOTRACK* t);

// ANNextPos from `p` for callers that hold the record: 0 with *next set,
// ANERR_NOTFOUND at the end, ANERR_FAILED when the walk cannot go on.
// REQUIRES: `rec` is the pinned record; next is not null.
uint32_t nextWalkPos(const ANNODOC& rec, const ANNOPOS& p, ANNOPOS* next, uint32_t flags);

}  // namespace anno

#endif  // ANNO_CURSOR_ANNO_TRACK_H
