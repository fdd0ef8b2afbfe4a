// ANGetAnno: copies out one stored annotation by index — list slots first,
// then the area records behind them.
#include <cstring>

#include "area/area_anno_list.h"
#include "document/anno_doc.h"
#include "document/guard.h"
#include "host/block_lock.h"
#include "store/anno_list.h"
#include "store/list_chain.h"
#include "store/list_index.h"

namespace anno {

namespace {

constexpr uint32_t kCopied = 2;
constexpr uint32_t kNothing = 0;

// A slot on the free chain holds a removed entry's stale record. A slot
// in use is found among the entries of the chain at its start's place,
// which the index knows; a free one never is.
bool isFreeSlot(ANNOLIST* list, uint32_t slot) {
  const ANNOPOS& start = listEntry(list, slot).anno.list.start;
  for (uint32_t s = list->index->firstAt(start);
       s != kNone && samePlace(listEntry(list, s).anno.list.start, start);
       s = listEntry(list, s).next)
    if (s == slot) return false;
  return true;
}

void copyOut(void* out, uint16_t type, const VTRANNOTYPES& anno) {
  ANNOGETRECORD rec{};
  rec.type = type;
  rec.anno = anno;
  std::memcpy(out, &rec, sizeof rec);
}

}  // namespace

extern "C" ANNO_API uint32_t ANGetAnno(uint64_t doc, uint32_t index, void* out) {
  return guardValue<uint32_t>(kNothing, [&]() -> uint32_t {
    DocRecord rec(doc);
    if (!rec.ok() || out == nullptr) return kNothing;
    uint32_t listed = 0;
    if (rec->hList != 0 && rec->suppressed == 0) {
      BlockLock<ANNOLIST> list(rec->hList);
      if (list) {
        listed = list->count;
        if (index < listed) {
          if (isFreeSlot(list.get(), index)) return kNothing;
          const ANNOLISTENTRY& e = listEntry(list.get(), index);
          copyOut(out, e.type, recordOf(e.anno));
          return kCopied;
        }
      }
    }
    const AreaAnnoList* areas = rec->areaList;
    const uint32_t areaIndex = index - listed;
    if (areas == nullptr || areaIndex >= static_cast<uint32_t>(areas->size())) return kNothing;
    const VTRANNOTYPES* area = areas->get(static_cast<int>(areaIndex));
    if (area == nullptr) return kNothing;
    copyOut(out, static_cast<uint16_t>(area->area.areaType), *area);
    return kCopied;
  });
}

}  // namespace anno
