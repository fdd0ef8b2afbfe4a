// A check of an annotation file's redactions, independent of the module's
// import: the tool exports nothing when it cannot tell from the file
// itself that every redacted range is written plainly.
#ifndef ANNO_EXPORT_REDACTION_SCAN_H
#define ANNO_EXPORT_REDACTION_SCAN_H

#include <string>

namespace annoexport {

struct RedactionScan {
  bool any = false;     // the file holds a redaction (or may: it does not parse)
  std::string problem;  // why its redactions cannot be trusted; empty when they can
};

// Every character range of a redaction ("range", "compound" and "ttrects"
// entries) must give "acc" (when present) and "accend" as JSON integers,
// with "accend" greater than "acc".
RedactionScan scanRedactions(const std::string& json);

}  // namespace annoexport

#endif  // ANNO_EXPORT_REDACTION_SCAN_H
