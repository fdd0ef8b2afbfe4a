// Position mapping between character positions (a character's index in
// the document's text) and chunker positions, and chunker stepping. The
// exported ANMapPosition, ANNextChunkerPos and ANNextAnchorId are declared
// in anno.h; the functions here serve callers that already hold the
// document record.
#ifndef ANNO_MAPPING_POSITION_MAP_H
#define ANNO_MAPPING_POSITION_MAP_H

#include <cstdint>

#include "anno/host.h"
#include "document/anno_doc.h"

// The chunker item a mapping read last, so that positions in one item read
// it once. A memo may be kept only while no host code runs (which could
// change the document): over one range, or over an import while the
// document has no callback. Outside the namespace, as the exported
// JPOAnno::storeAnno takes it and its name carries it.
struct MappedItem {
  uint32_t itemId = anno::kNone;
  CHITEM item{};
};

namespace anno {

// Steps from p to the next chunker position: the next character inside a
// text item (main numbering, or the second one when the item has it and
// flags lacks 0x800000), else the next item (at its first character when
// it is a text item). An inserted-text position gives its plain place.
// Returns 0 with *next filled, or 25 at the end of the document or when
// p's item cannot be read (*next is then all zero).
// REQUIRES: doc is the locked record; next is not null (it may hold p).
uint32_t nextChunkerPos(const ANNODOC& doc, ANNOPOS p, ANNOPOS* next, uint32_t flags);

// Where a mapping found its character: the index of its section and the
// run of its item in the section's map, which the next mapping tries first
// (annotations come mostly in document order). Plain numbers, checked
// before use, so that a cursor kept for a whole import is always safe.
struct MapCursor {
  uint32_t section = kNone;
  uint32_t run = kNone;
};

// Maps character position `charPos` to the chunker position a walk visits
// there, as ANMapPosition with direction 0x1 does. Returns 0 with *pos
// filled (left as it is when the position's section holds no character),
// ANERR_NOTFOUND, or the code of the chunker or content call that failed.
// The item is taken from `memo` when it holds it, and kept there when it
// is read; the look-up starts at `cursor`, which is moved to charPos.
// Allocation failures throw std::bad_alloc.
// REQUIRES: doc is the locked record; memo and cursor are not null.
uint32_t mapCharToChunker(ANNODOC* doc, uint32_t charPos, ANNOPOS* pos, MappedItem* memo,
                          MapCursor* cursor);

}  // namespace anno

#endif  // ANNO_MAPPING_POSITION_MAP_H
