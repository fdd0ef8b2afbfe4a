// Life cycle of a document's list block: how far it grows, and freeing it
// with what it holds.
#ifndef ANNO_STORE_LIST_BLOCK_H
#define ANNO_STORE_LIST_BLOCK_H

#include <cstdint>

#include "document/anno_doc.h"

namespace anno {

// The capacity a block of `capacity` slots grows to: by an eighth (at
// least kListGrowth slots), so that filling a list copies each entry a
// bounded number of times while a large block keeps at most a ninth of its
// slots unused, and no further than a block size of 32 bits allows; 0 when
// not even kListGrowth more slots fit.
uint32_t grownCapacity(uint32_t capacity);

// Gives the texts of the type-5 entries back to the text store, destroys
// the block index and frees the block; hList becomes 0. Does nothing
// without a block. False, with nothing changed, when the block cannot be
// pinned.
// REQUIRES: the list block is not locked by the caller.
bool freeListBlock(ANNODOC* doc);

}  // namespace anno

#endif  // ANNO_STORE_LIST_BLOCK_H
