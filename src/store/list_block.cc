// Freeing a document's list block.
#include "store/list_block.h"

#include "store/anno_list.h"
#include "store/list_index.h"
#include "store/text_store.h"

bool freeListBlock(ANNODOC* doc) {
  if (doc->hList == 0) return true;
  {
    BlockLock<ANNOLIST> list(doc->hList);
    if (!list) return false;
    for (uint32_t s = list->head; s != kNone; s = listEntry(list.get(), s).next) {
      ANNOLISTENTRY& e = listEntry(list.get(), s);
      if (e.type == ANTYPE_INSERTTEXT && doc->textStore != nullptr) {
        doc->textStore->releaseAnnoText(insertedTextOf(e.anno));
        e.anno.list.data.text = nullptr;
      }
    }
    delete list->index;
    list->index = nullptr;
  }
  SYSNativeFree(doc->hList);
  doc->hList = 0;
  return true;
}
