// Growing and freeing a document's list block.
#include "store/list_block.h"

#include <algorithm>
#include <limits>

#include "store/anno_list.h"
#include "store/list_index.h"
#include "store/text_store.h"

namespace anno {

uint32_t grownCapacity(uint32_t capacity) {
  // The block holds capacity + 1 slots after its header.
  const uint64_t most =
      (std::numeric_limits<uint32_t>::max() - sizeof(ANNOLIST)) / sizeof(ANNOLISTENTRY) - 1;
  // Gains ten slots or an eighth, whichever is larger: 40 becomes 50, 800 becomes 900.
  const uint64_t wanted = static_cast<uint64_t>(capacity) + std::max(kListGrowth, capacity / 8);
  // Zero means even the least gain would push the block's byte size past 32 bits.
  if (static_cast<uint64_t>(capacity) + kListGrowth > most) return 0;
  return static_cast<uint32_t>(std::min(wanted, most));
}

// When the lock fails, returns false with the block and its handle left as they were.
bool freeListBlock(ANNODOC* doc) {
  if (doc->hList == 0) return true;
  {
    BlockLock<ANNOLIST> list(doc->hList);
    if (!list) return false;
    for (uint32_t s = list->head; s != kNone; s = listEntry(list.get(), s).next) {
      ANNOLISTENTRY& e = listEntry(list.get(), s);
      // Gives back this entry's use of the interned text, which the store counts.
      if (e.type == ANTYPE_INSERTTEXT && doc->textStore != nullptr) {
        doc->textStore->releaseAnnoText(insertedTextOf(e.anno));
        e.anno.list.data.text = nullptr;
      }
    }
    // The pointer lives in the header, so the index goes while the block is still locked.
    delete list->index;
    list->index = nullptr;
  }
  SYSNativeFree(doc->hList);
  doc->hList = 0;
  ++doc->listEdits;
  return true;
}

}  // namespace anno
