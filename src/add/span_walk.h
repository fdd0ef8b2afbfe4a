// The type-3 part of placement: the list queries that tell whether a
// position is already covered by a span, and the walk that cuts a span to
// what is visible and at every object inside it.
#ifndef ANNO_ADD_SPAN_WALK_H
#define ANNO_ADD_SPAN_WALK_H

#include <cstdint>

#include "document/anno_doc.h"

namespace anno {

// True when an entry of type 3 has start <= pos < end. Walks the chain
// from its head up to the first entry starting after `pos`; false without
// list. Locks the record and the list for its own duration.
// REQUIRES: `record` is the handle of a registered ANNODOC.
bool isInType3Span(uint64_t record, const ANNOPOS* pos);
// The same for entries of type 3 or 7.
bool isInType3Or7Span(uint64_t record, const ANNOPOS* pos);

// Sets *pos to the position after it (inserted-text positions included);
// false, *pos unchanged, when there is none or the walk cannot go on (then
// *failure gets ANNextPos's code).
bool stepPos(uint64_t doc, ANNOPOS* pos, uint32_t* failure);

// Cuts the type-3 record `span` (start not after end) to what is visible:
// its start and end move off invisible items and text already covered by
// spans, and every object position inside it becomes a type-7 piece, with
// the text before it a type-3 piece; those pieces are placed at once
// (placeAnno with kPlacePiece). On return `span` is the last piece, and
// *insertLast tells whether it is to be inserted (false: nothing is left).
// REQUIRES: `rec` is the locked record of `doc`.
// Results: ANERR_OK; ANERR_ALLOCFAILED when the inserted-text cache cannot
// be had; the code of a failing piece, or of a step the walk could not
// take (pieces placed so far stay).
uint32_t cutSpan(uint64_t doc, const DocRecord& rec, VTRANNOTYPES* span, bool* insertLast);

}  // namespace anno

#endif  // ANNO_ADD_SPAN_WALK_H
