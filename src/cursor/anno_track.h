// The tracking cursor of export filters: ANStartAnnoTrack, ANTrackAnno,
// ANNextPos and ANEndAnnoTrack (declared in anno.h) walk the annotation
// list alongside the document and report, position by position, which
// list annotations start, continue or end. The highlight choice is in
// highlight_rules.h, the scan step in relevant_entry.h.
#ifndef ANNO_CURSOR_ANNO_TRACK_H
#define ANNO_CURSOR_ANNO_TRACK_H

#include "anno/anno.h"

// The value of ANNOTRACK.nextPos's itemId and charId once nothing can
// change any more: every later ANTrackAnno answers 0.
constexpr uint32_t kTrackEnded = 0xFFFFFFFFu;

#endif  // ANNO_CURSOR_ANNO_TRACK_H
