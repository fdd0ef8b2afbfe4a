// Bookkeeping of ImportReport.
#include "json/import_report.h"

namespace anno {

void ImportReport::beginElement() {
  current_ = elementsRead_++;
  typed_ = false;
  membersBeforeType_ = false;
  typeName_.clear();
  cause_.clear();
}

void ImportReport::endElement() { current_ = kNoElement; }

void ImportReport::elementTyped(const std::string& typeName) {
  typed_ = true;
  typeName_ = typeName;
  if (membersBeforeType_) ++warnings_;
}

void ImportReport::elementSkipped() {
  ++elementsSkipped_;
  endElement();
}

void ImportReport::memberBeforeType() { membersBeforeType_ = true; }

void ImportReport::fillCounts(ANNOPARSEREPORT* out) const {
  out->elementsRead = elementsRead_;
  out->annotationsAdded = annotationsAdded_;
  out->elementsSkipped = elementsSkipped_;
  out->warnings = warnings_;
  out->failedElement = current_;
}

}  // namespace anno
