// Bookkeeping of ImportReport.
#include "json/import_report.h"

#include <cstring>

namespace anno {

// Counts what an import meets and keeps the state of the element being read. beginElement() hands
// out the next index and clears the previous type and cause; add() stamps each warning with the
// current index and type.
void ImportReport::beginElement() {
  current_ = elementsRead_++;
  typed_ = false;
  typeName_ = {};
  cause_.clear();
}

void ImportReport::endElement() { current_ = kNoElement; }

void ImportReport::elementTyped(std::string_view typeName) {
  typed_ = true;
  typeName_ = typeName;
}

void ImportReport::add(uint32_t severity, std::string text) {
  ++warnings_;
  warningList_.push_back(Warning{severity, current_, std::string(typeName_), std::move(text)});
}

void ImportReport::memberProblem(std::string text) {
  if (inRedaction())
    warning(std::move(text));
  else
    notice(std::move(text));
}

void ImportReport::elementSkipped() {
  ++elementsSkipped_;
  endElement();
}

void ImportReport::fillCounts(ANNOPARSEREPORT* out) const {
  out->elementsRead = elementsRead_;
  out->annotationsAdded = annotationsAdded_;
  out->elementsSkipped = elementsSkipped_;
  out->warnings = warnings_;
}

void copyReportMessage(const std::string& message, char* out, size_t size) {
  size_t n = message.size();
  if (n >= size) {
    // Leaves room for the zero. With size 8 and a three-byte character at bytes 6 to 8, n goes
    // from 7 back to 6.
    n = size - 1;
    while (n > 0 && (static_cast<unsigned char>(message[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(out, message.data(), n);
  out[n] = '\0';
}

}  // namespace anno
