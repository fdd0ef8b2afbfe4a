// Highlight style tables and the exported style functions: the shared
// table's life cycle, adding and reading styles of a table or a document
// (the document's own table hides the shared one).
#include "tables/style_table.h"

#include <cstring>

#include "document/anno_doc.h"
#include "document/guard.h"

namespace anno {

namespace {
// Every style is stored as a 28-byte heap copy keyed by its styleId, whichever form the caller
// passed. Adding to a document finds the document's own table and then runs the same code as
// adding to a shared one, so both apply the same size checks. Reading copies the record out, so
// callers of the exported functions never hold a pointer into a table.
constexpr uint32_t kStyleBuckets = 16;
constexpr uint32_t kStyleSize = 28;
constexpr uint32_t kOldStyleSize = 24;
// The 24-byte form carries the fields up to and including charAttrs.
constexpr size_t kOldStyleFields = offsetof(VTRANNOHILITESTYLE81, charAttrMask);
}  // namespace

}  // namespace anno

using anno::kStyleBuckets;

HighlightStyleTable::HighlightStyleTable() : HashMap(kStyleBuckets) {}

HighlightStyleTable::~HighlightStyleTable() {
  // The map's values are plain pointers, so the records are deleted here, before the base class
  // destructor runs.
  forEach([](const Entry& e) { delete e.value; });
}

namespace anno {

extern "C" ANNO_API uint32_t ANInitGlobalHiliteStyles(HighlightStyleTable** table) {
  return guardCall([&]() -> uint32_t {
    if (table == nullptr) return ANERR_BADPARAM;
    *table = new HighlightStyleTable();
    return ANERR_OK;
  });
}

extern "C" ANNO_API uint32_t ANDeInitGlobalHiliteStyles(HighlightStyleTable** table) {
  return guardCall([&]() -> uint32_t {
    if (table == nullptr) return ANERR_BADPARAM;
    // Deleting null is harmless, so a second call on the same variable succeeds. Other copies of
    // the pointer are not cleared and must not be used afterwards.
    delete *table;
    *table = nullptr;
    return ANERR_OK;
  });
}

extern "C" ANNO_API uint32_t ANAddGlobalHiliteStyle(HighlightStyleTable* table,
                                                    const VTRANNOHILITESTYLE81* style) {
  return guardCall([&]() -> uint32_t {
    if (table == nullptr || style == nullptr) return ANERR_BADPARAM;
    if (style->size != kStyleSize && style->size != kOldStyleSize) return ANERR_BADPARAM;
    auto* copy = new VTRANNOHILITESTYLE81();
    if (style->size == kStyleSize) {
      *copy = *style;
    } else {
      // This also copies the old size, 24, so size is set to 28 afterwards; the two fields the old
      // form lacks get fixed values.
      std::memcpy(copy, style, kOldStyleFields);
      copy->size = kStyleSize;
      copy->charAttrMask = kWidenedCharAttrMask;
      copy->auxValue = 0;
    }
    if (table->containsKey(copy->styleId)) {
      // The old record is fetched before put overwrites its pointer and deleted only after, so the
      // table never holds a freed record.
      VTRANNOHILITESTYLE81* old = table->get(copy->styleId);
      table->put(copy->styleId, copy);  // a replacement never allocates
      delete old;
      return ANERR_OK;
    }
    // A new id may make put throw; the table does not own the copy yet, so it is freed here.
    try {
      table->put(copy->styleId, copy);
    } catch (...) {
      delete copy;
      throw;
    }
    return ANERR_OK;
  });
}

extern "C" ANNO_API uint32_t ANGetGlobalHiliteStyle(HighlightStyleTable* table, uint32_t styleId,
                                                    VTRANNOHILITESTYLE81* out) {
  return guardCall([&]() -> uint32_t {
    if (table == nullptr) return ANERR_BADPARAM;
    if (!table->containsKey(styleId)) return ANERR_NOTFOUND;
    // A null out turns the call into a test for whether the id exists.
    if (out != nullptr) *out = *table->get(styleId);
    return ANERR_OK;
  });
}

extern "C" ANNO_API uint32_t ANAddHiliteStyle(uint64_t doc, const VTRANNOHILITESTYLE81* style) {
  return guardCall([&]() -> uint32_t {
    DocRecord rec(doc);
    if (!rec.ok()) return rec.status();
    return ANAddGlobalHiliteStyle(rec->ownStyles, style);
  });
}

const VTRANNOHILITESTYLE81* findHiliteStyle(const ANNODOC& doc, uint32_t styleId) {
  // Either table may be null. The returned record still belongs to its table, and adding the same
  // id there again frees it.
  for (const HighlightStyleTable* table : {doc.ownStyles, doc.sharedStyles})
    if (table != nullptr && table->containsKey(styleId)) return table->get(styleId);
  return nullptr;
}

extern "C" ANNO_API uint32_t ANGetHiliteStyle(uint64_t doc, uint32_t styleId,
                                              VTRANNOHILITESTYLE81* out) {
  return guardValue(0u, [&]() -> uint32_t {
    DocRecord rec(doc);
    if (!rec.ok()) return 0;
    const VTRANNOHILITESTYLE81* style = findHiliteStyle(*rec.get(), styleId);
    if (style == nullptr) return 0;
    if (out != nullptr) *out = *style;
    return 1;
  });
}

}  // namespace anno
