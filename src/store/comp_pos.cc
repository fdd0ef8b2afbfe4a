// ANCompPos: the order of chunker positions, the order in which a walk
// visits them. The item as a whole (charId all ones) sorts before its
// character 0; the inserted-text positions of a place (kind 5) sort before
// the place itself, in textIndex order. Places are told apart by their
// full character id, so that the text inserted at the item as a whole
// never mixes with the text inserted at its character 0.
#include "anno/anno.h"
#include "store/list_chain.h"

extern "C" ANNO_API int ANCompPos(const ANNOPOS* a, const ANNOPOS* b) {
  if (a->itemId != b->itemId) return a->itemId < b->itemId ? -1 : 1;
  const uint64_t a2 = charOrder(a->charId);
  const uint64_t b2 = charOrder(b->charId);
  if (a2 != b2) return a2 < b2 ? -1 : 1;
  const bool aText = a->kind == ANPOS_INSERTED;
  const bool bText = b->kind == ANPOS_INSERTED;
  if (aText && bText) {
    if (a->textIndex == b->textIndex) return 0;
    return a->textIndex > b->textIndex ? 1 : -1;
  }
  if (aText != bText) return aText ? -1 : 1;
  return 0;
}
