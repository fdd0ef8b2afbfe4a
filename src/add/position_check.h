// Whether a new annotation's positions are ones the document has, so that
// a walk of the document meets them: ANAddAnno refuses the others before
// anything changes.
#ifndef ANNO_ADD_POSITION_CHECK_H
#define ANNO_ADD_POSITION_CHECK_H

#include <cstdint>

#include "anno/anno.h"
#include "document/anno_doc.h"
#include "mapping/position_map.h"

namespace anno {

// Checks the list positions of a converted record of list type `type`
// (1 to 7; other types pass). The start (for a range, the smaller end)
// must be a position a walk visits: an existing item as a whole, or in a
// text item a character id of the numbering the walk steps (the second
// numbering when the item has one). A range's far end is exclusive and
// may lie just past the document's positions. An inserted-text position
// names a character of the place's inserted text or the index just after
// it.
// `read` (null: none) is an item the caller has just read from the
// chunker; the check takes it instead of reading it again.
// Returns ANERR_OK, ANERR_NOTFOUND, or the chunker's code.
uint32_t checkAnnoPositions(const ANNODOC& doc, uint16_t type, const VTRANNOTYPES& r,
                            const MappedItem* read = nullptr);

}  // namespace anno

#endif  // ANNO_ADD_POSITION_CHECK_H
