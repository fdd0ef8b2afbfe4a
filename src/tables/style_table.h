// HighlightStyleTable: highlight styles (VTRANNOHILITESTYLE81) by style id.
// A document owns one table of its own; a host may share one more between
// documents (ANInitGlobalHiliteStyles). The table owns its records, each a
// heap copy in the full 28-byte form.
#ifndef ANNO_TABLES_STYLE_TABLE_H
#define ANNO_TABLES_STYLE_TABLE_H

#include "anno/anno.h"
#include "containers/hash_map.h"
#include "document/anno_doc.h"

// Outside namespace anno, as the library exports it by this name (tests/abi/).
class ANNO_API HighlightStyleTable : public anno::HashMap<unsigned int, VTRANNOHILITESTYLE81*> {
 public:
  HighlightStyleTable();
  // Frees every record.
  ~HighlightStyleTable() override;
};

namespace anno {

// The style `styleId` of the document as ANGetHiliteStyle reads it: from
// its own table, else from the shared one; null when neither holds it.
const VTRANNOHILITESTYLE81* findHiliteStyle(const ANNODOC& doc, uint32_t styleId);

// charAttrMask of a style widened from the 24-byte form: every attribute
// bit but 0x2000.
constexpr uint16_t kWidenedCharAttrMask = 0xDFFF;

}  // namespace anno

#endif  // ANNO_TABLES_STYLE_TABLE_H
