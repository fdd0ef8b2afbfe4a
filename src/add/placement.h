// Placement: turns one normalised annotation record into what the document
// keeps — an area record for types 8 and 9, list entries for types 1 to 7
// (a type-3 span cut to what is visible and at every object inside it) —
// and tells the document callback about each new list annotation.
#ifndef ANNO_ADD_PLACEMENT_H
#define ANNO_ADD_PLACEMENT_H

#include <cstdint>

#include "anno/anno.h"
#include "document/anno_doc.h"

namespace anno {

// Flag of placeAnno: a piece of an annotation being placed (no callback).
constexpr uint16_t kPlacePiece = 0x1;

// Stamps `anno` with the document's next serial number and stores it.
// `anno` may be changed (start and end put in order, positions moved).
// Unless `flags` has kPlacePiece, a successful placement of a list type
// (and of an unknown type, which stores nothing) calls the document
// callback once with message 1, the type and a copy of the record.
// A type-5 record's temporary text (flags 0x20000) is consumed on every
// path: interned, or deleted when the placement fails.
// REQUIRES: `anno` is normalised as the record conversion leaves it.
// Results: ANERR_OK; the code of GetAnnoFromDoc; ANERR_FAILED for an area
// type without area list or an empty type-5 text; any code of
// insertListEntry (then no callback). Allocation failures of the block
// index or of texts throw std::bad_alloc: run it inside guardCall.
uint32_t placeAnno(uint64_t doc, uint16_t type, VTRANNOTYPES* anno, uint16_t flags);
// The same for a caller that holds the record: `rec` is doc's, pinned.
uint32_t placeAnno(uint64_t doc, const DocRecord& rec, uint16_t type, VTRANNOTYPES* anno,
                   uint16_t flags);

}  // namespace anno

#endif  // ANNO_ADD_PLACEMENT_H
