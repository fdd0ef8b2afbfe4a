// AnnoListIndex: the block index of the annotation list. Positions are cut
// into blocks of 256 item ids; for every block that some entry touches the
// index keeps the slot of the first entry in chain order touching it, so
// that a scan for a position can start there instead of at the head.
//
// An entry touches block B when block(start.itemId) <= B <=
// block(end.itemId). The list keeps the index exact: it is told of every
// entry linked or unlinked and of every change of an entry's item range.
//
// Beside the blocks it keeps the places (item and character) of the
// entries in order, each with the first and last entry of the chain that
// starts there, and the places that hold insertions: so a new entry's
// place and a place's inserted text are found in logarithmic time, not by
// walking the chain.
#ifndef ANNO_STORE_LIST_INDEX_H
#define ANNO_STORE_LIST_INDEX_H

#include <cstdint>
#include <map>
#include <memory_resource>
#include <set>
#include <utility>

#include "anno/anno.h"
#include "containers/hash_map.h"
#include "store/anno_list.h"

namespace anno {

// The block of a 32-bit item id: its low 8 bits cleared.
inline uint32_t indexBlockOf(uint32_t itemId) { return itemId & ~0xFFu; }

}  // namespace anno

// Outside namespace anno, as the library exports it by this name (tests/abi/).
class ANNO_API AnnoListIndex : public anno::HashMap<unsigned int, unsigned int> {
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

  // The last entry of the chain at the greatest place not after `p`'s
  // place (kind and textIndex are not looked at); 0xFFFFFFFF when none.
  unsigned lastAtOrBefore(const ANNOPOS& p) const;
  // The first entry of the chain at `p`'s place; 0xFFFFFFFF when none.
  unsigned firstAt(const ANNOPOS& p) const;
  // The first entry at the first place after `p`'s that holds an
  // insertion (type 5 or 6); 0xFFFFFFFF when none.
  unsigned firstAtInsertionPlaceAfter(const ANNOPOS& p) const;

  // Counts every change of the list the index is told of; those who keep
  // answers about the list between calls compare it. A change the index
  // is not told of (a text joined into an insertion) calls noteChange.
  uint64_t changes() const { return changes_; }
  void noteChange() { ++changes_; }

  // What the inserted-text queries remember of the walk between calls:
  // the place last asked for, its inserted characters and the next place
  // with inserted characters, valid while changes() is `atChange`.
  struct TextWalk {
    bool valid = false;
    uint64_t atChange = 0;
    ANNOPOS place{};
    uint32_t chars = 0;
    uint32_t next = 0xFFFFFFFFu;  // first entry of that next place, or none
  };
  mutable TextWalk textWalk;

  // -1, 0 or 1 as the unsigned values at a and b compare (for qsort).
  static int keyCompare(const void* a, const void* b);

 private:
  // A place in list order: item in the high half, character order (which
  // fits 32 bits) in the low, so that a node of places_ takes 48 bytes.
  using PlaceKey = uint64_t;
  struct PlaceEntries {
    uint32_t first;  // first entry of the chain at the place
    uint32_t last;   // last entry
  };
  static PlaceKey keyOf(const ANNOPOS& p);
  void addPlace(ANNOLIST* entries, unsigned slot);
  void removePlace(ANNOLIST* entries, unsigned slot);

  // One node a place: a pool, not the heap, hands them out.
  std::pmr::unsynchronized_pool_resource pool_;
  std::pmr::set<uint32_t> blocks_{&pool_};  // the indexed blocks, in order
  std::pmr::map<PlaceKey, PlaceEntries> places_{&pool_};
  std::pmr::set<std::pair<PlaceKey, uint32_t>> insertions_{&pool_};  // place, slot of each
  uint64_t changes_ = 0;
};

#endif  // ANNO_STORE_LIST_INDEX_H
