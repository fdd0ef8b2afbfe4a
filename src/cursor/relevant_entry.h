// The scan step shared by the tracking cursor, placement and the event
// queries: from a list slot (or from the block index), the first entry in
// chain order that is not over before a position.
#ifndef ANNO_CURSOR_RELEVANT_ENTRY_H
#define ANNO_CURSOR_RELEVANT_ENTRY_H

#include <cstdint>

#include "anno/anno.h"
#include "store/anno_list.h"

namespace anno {

// The first entry, in chain order, whose start is after `pos` or whose
// end is not before it (an end equal to `pos` counts). With `slot`
// 0xFFFFFFFF the scan starts where the block index puts `pos`'s item (at
// the head without an index); otherwise at the entry after `slot`.
// Returns 0xFFFFFFFF when there is none. The walk is bounded by the
// list's entry count: after that many steps the entry reached is returned.
// REQUIRES: `list` is the locked list block; `slot` is 0xFFFFFFFF or an
// entry of its chain.
uint32_t nextRelevantEntry(ANNOLIST* list, uint32_t slot, const ANNOPOS* pos);

}  // namespace anno

#endif  // ANNO_CURSOR_RELEVANT_ENTRY_H
