// ANCompPos: the order of chunker positions, the order in which a walk
// visits them. The item as a whole (charId all ones) sorts before its
// character 0; the inserted-text positions of a place (kind 5) sort before
// the place itself, in textIndex order. Places are told apart by their
// full character id, so that the text inserted at the item as a whole
// never mixes with the text inserted at its character 0.
#include "anno/anno.h"
#include "store/list_chain.h"

namespace anno {

extern "C" ANNO_API int ANCompPos(const ANNOPOS* a, const ANNOPOS* b) {
  return comparePositions(*a, *b);
}

}  // namespace anno
