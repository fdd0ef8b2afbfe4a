// Life cycle of a document's list block: freeing it with what it holds.
#ifndef ANNO_STORE_LIST_BLOCK_H
#define ANNO_STORE_LIST_BLOCK_H

#include "document/anno_doc.h"

// Gives the texts of the type-5 entries back to the text store, destroys
// the block index and frees the block; hList becomes 0. Does nothing
// without a block. False, with nothing changed, when the block cannot be
// pinned.
// REQUIRES: the list block is not locked by the caller.
bool freeListBlock(ANNODOC* doc);

#endif  // ANNO_STORE_LIST_BLOCK_H
