// ImportReport: what one JSON import found, for producers of annotation
// files: counts of elements, annotations and warnings, and about the
// element being read the facts an error message needs (its index, its
// "type", why it failed). The parser owns one; handlers add to it.
#ifndef ANNO_JSON_IMPORT_REPORT_H
#define ANNO_JSON_IMPORT_REPORT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "anno/anno.h"

namespace anno {

class ImportReport {
 public:
  static constexpr uint32_t kNoElement = 0xFFFFFFFFu;

  // An element of the top-level array begins; it gets the next index.
  void beginElement();
  // The element being read is finished (added, dropped or skipped).
  void endElement();
  // The element's "type" named a known element type. The name is kept as
  // a view: it must outlive the element (the names are literals).
  void elementTyped(std::string_view typeName);
  // The element has no "type", or an unknown one: it adds nothing.
  void elementSkipped();
  void annotationAdded() { ++annotationsAdded_; }
  // A problem that does not stop the import, in the element being read
  // (or in none). A warning may leave text in clear (an export refuses
  // it); a notice may not.
  void warning(std::string text) { add(ANSEVERITY_WARNING, std::move(text)); }
  void notice(std::string text) { add(ANSEVERITY_NOTICE, std::move(text)); }
  // A problem of a member: a warning in a redaction, whose text is at
  // stake, a notice elsewhere.
  void memberProblem(std::string text);
  // Why the element being read cannot be added; an error message shows
  // it after "Error adding annotations: ".
  void setCause(std::string cause) { cause_ = std::move(cause); }
  void clearCause() { cause_.clear(); }

  bool inElement() const { return current_ != kNoElement; }
  bool elementIsTyped() const { return typed_; }
  uint32_t currentElement() const { return current_; }
  std::string_view typeName() const { return typeName_; }
  const std::string& cause() const { return cause_; }
  bool inRedaction() const { return typeName_ == "redaction"; }

  // Copies the four counts into `out`.
  void fillCounts(ANNOPARSEREPORT* out) const;

  struct Warning {
    uint32_t severity;     // ANSEVERITY_WARNING or ANSEVERITY_NOTICE
    uint32_t element;      // kNoElement: outside any element
    std::string typeName;  // the element's "type", when known
    std::string text;
  };
  // Every warning, in the order they arose.
  const std::vector<Warning>& warningList() const { return warningList_; }

 private:
  void add(uint32_t severity, std::string text);

  uint32_t elementsRead_ = 0;
  uint32_t annotationsAdded_ = 0;
  uint32_t elementsSkipped_ = 0;
  uint32_t warnings_ = 0;
  uint32_t current_ = kNoElement;  // index of the element being read
  bool typed_ = false;
  std::string_view typeName_;
  std::string cause_;
  std::vector<Warning> warningList_;
};

// Copies `message` into `out` (`size` bytes, zero-terminated), cut when
// it must be before a UTF-8 sequence that would not fit whole.
// REQUIRES: size > 0.
void copyReportMessage(const std::string& message, char* out, size_t size);

}  // namespace anno

#endif  // ANNO_JSON_IMPORT_REPORT_H
