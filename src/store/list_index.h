// AnnoListIndex: the block index of the annotation list. Positions are cut
// into blocks of 256 item ids; for every block that some entry touches the
// index keeps the slot of the first entry in chain order touching it, so
// that a scan for a position can start there instead of at the head.
//
// An entry touches block B when block(start.itemId) <= B <=
// block(end.itemId). The list keeps the index exact: it is told of every
// entry linked or unlinked and of every change of an entry's item range.
#ifndef ANNO_STORE_LIST_INDEX_H
#define ANNO_STORE_LIST_INDEX_H

#include <cstdint>

#include "anno/anno.h"
#include "store/anno_list.h"
#include "containers/hash_map.h"

// The block of a 32-bit item id: its low 8 bits cleared.
inline uint32_t indexBlockOf(uint32_t itemId) { return itemId & ~0xFFu; }

class ANNO_API AnnoListIndex : public nuk::HashMap<unsigned int, unsigned int> {
 public:
  AnnoListIndex();
  ~AnnoListIndex() override;

  // Records the entry in `slot` in every block it touches.
  // REQUIRES: the entry is linked into the chain of `entries`.
  void addAnnoToIndex(ANNOLIST* entries, unsigned slot);
  // Drops the entry in `slot` from every block of which it is the recorded
  // first entry, handing the block to the next entry touching it.
  // REQUIRES: the entry is still linked into the chain.
  void removeAnnoFromIndex(ANNOLIST* entries, unsigned slot);
  // The slot at which a scan for item `itemId` starts: the first entry of
  // its block, else of the next indexed block; 0xFFFFFFFF when none.
  unsigned firstAnnoFromBlock(unsigned itemId) const;

  // -1, 0 or 1 as the unsigned values at a and b compare (for qsort).
  static int keyCompare(const void* a, const void* b);
};

#endif  // ANNO_STORE_LIST_INDEX_H
