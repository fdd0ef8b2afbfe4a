// Consistency check of a document's annotation list, for tests: every
// structural invariant the list code keeps, described in words when one
// does not hold.
#ifndef ANNO_STORE_LIST_CHECK_H
#define ANNO_STORE_LIST_CHECK_H

#include <cstdint>
#include <string>

#include "store/anno_list.h"

namespace anno {

// "" when `list` is consistent, else a description of the first problem:
// the chain (doubly linked, `count` long, head and tail), the free chain
// (exactly the free slots below capacity), the order (places never
// decrease, every start is at or after the first character of the entry
// before it, no entry ends before its start), the block index (every
// touched block maps to the first entry in chain order touching it,
// nothing else is indexed), and the inserted-text positions of every
// place.
// REQUIRES: `list` is pinned.
std::string checkList(ANNOLIST* list);

// checkList on the list of document `doc` ("" also without a list); a
// description when the document has no record.
std::string checkDocList(uint64_t doc);

}  // namespace anno

#endif  // ANNO_STORE_LIST_CHECK_H
