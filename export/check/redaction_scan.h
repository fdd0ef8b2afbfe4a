// A check of an annotation file's redactions, independent of the module's
// import: the tool exports nothing when it cannot tell from the file
// itself that every redacted range is written plainly.
#ifndef ANNO_EXPORT_REDACTION_SCAN_H
#define ANNO_EXPORT_REDACTION_SCAN_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace annoexport {

struct RedactionScan {
  bool any = false;        // the file holds a redaction (or may: it does not parse)
  bool namesUnit = false;  // the file says how its positions count (wrapper or range "unit")
  std::string problem;     // why its redactions cannot be trusted; empty when they can
  // The character ranges [acc, accend) that the file redacts; the export
  // checks that none of their characters is shown.
  std::vector<std::pair<int64_t, int64_t>> ranges;
};

// Every character range of a redaction ("range", "compound" and "ttrects"
// entries) must give "acc" (when present) and "accend" as whole numbers
// (14 or 14.0), with "accend" greater than "acc", or a "quote" that `text`
// (the document's, as the engine numbers it) holds at those offsets or
// holds exactly once. Positions count as the range's "unit", the wrapper's
// or `unit` (ANPOSUNIT_*) say; the ranges found are in UTF-16 units of
// `text`. Zero bytes at the end of `json` are ignored.
RedactionScan scanRedactions(const std::string& json, const std::vector<uint16_t>& text,
                             uint32_t unit);

}  // namespace annoexport

#endif  // ANNO_EXPORT_REDACTION_SCAN_H
