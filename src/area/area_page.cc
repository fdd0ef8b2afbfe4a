// Pages of area positions, from the chunker's section records.
#include "area/area_page.h"

#include "anno/anno.h"
#include "anno/host.h"
#include "document/anno_doc.h"
#include "document/guard.h"

namespace anno {

namespace {

constexpr uint32_t kContinuation = 0x1;  // section record, value word 3

// The type and flags of section `index`.
uint32_t sectionRecord(uint64_t chunker, uint32_t index, CHITEM* item) {
  uint32_t id = 0;
  uint32_t code = CHGetItemId(chunker, 1, index, &id);
  return code != ANERR_OK ? code : CHGetItem(chunker, 1, id, item, 0);
}

}  // namespace

bool isPagedSectionType(uint32_t type) { return type == 0 || type == 11 || type == 12; }

uint32_t areaSection(uint64_t chunker, uint32_t page, uint32_t* section) {
  CHITEM item{};
  uint32_t code = sectionRecord(chunker, 0, &item);
  if (code != ANERR_OK) return code;
  if (!isPagedSectionType(item.type)) {
    code = page == 0 ? ANERR_OK : sectionRecord(chunker, page, &item);
    if (code == ANERR_OK) *section = page;
    return code;
  }
  // Section 0 starts page 0; every section that is no continuation starts
  // the next page.
  for (uint32_t index = 1, pages = 0; pages < page; ++index) {
    code = sectionRecord(chunker, index, &item);
    if (code != ANERR_OK) return code;
    if ((item.value[3] & kContinuation) == 0 && ++pages == page) {
      *section = index;
      return ANERR_OK;
    }
  }
  *section = 0;
  return ANERR_OK;
}

extern "C" ANNO_API uint32_t ANGetAreaSection(uint64_t doc, uint32_t page, uint32_t* section) {
  return guardCall([&]() -> uint32_t {
    if (section == nullptr) return ANERR_BADPARAM;
    uint64_t chunker = 0;
    {
      DocRecord rec(doc);
      if (!rec.ok()) return rec.status();
      chunker = rec->hChunker;
    }
    return areaSection(chunker, page, section);
  });
}

}  // namespace anno
