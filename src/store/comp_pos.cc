// ANCompPos: the order of chunker positions. The item as a whole (charId
// all ones) sorts just before character 0; the inserted-text positions of
// a place (kind 5) sort before the place itself, in textIndex order.
#include "anno/anno.h"

extern "C" ANNO_API int ANCompPos(const ANNOPOS* a, const ANNOPOS* b) {
  if (a->itemId != b->itemId) return a->itemId < b->itemId ? -1 : 1;
  const uint32_t a2 = a->charId == ANPOS_NONE ? 0 : a->charId;
  const uint32_t b2 = b->charId == ANPOS_NONE ? 0 : b->charId;
  if (a2 != b2) return a2 < b2 ? -1 : 1;
  const bool aText = a->kind == ANPOS_INSERTED;
  const bool bText = b->kind == ANPOS_INSERTED;
  if (aText) {
    if (!bText) return -1;
    if (a->textIndex == b->textIndex) return 0;
    return a->textIndex > b->textIndex ? 1 : -1;
  }
  if (bText) return 1;
  if (a->charId == b->charId) return 0;
  return a->charId != ANPOS_NONE ? 1 : -1;
}
