// A hint for a DOCUMENT the user probably did not mean as one: an
// annotation file (the arguments swapped), or JSON that is no fixture.
#ifndef ANNO_EXPORT_DOCUMENT_HINT_H
#define ANNO_EXPORT_DOCUMENT_HINT_H

#include <string>

namespace annoexport {

// The line (with its newline) that says what to do about the regular
// file `document`, or "" when it does not look like a mistake. `refused`:
// the engine could not read it as it found its format.
std::string documentHint(const std::string& document, bool refused);

}  // namespace annoexport

#endif  // ANNO_EXPORT_DOCUMENT_HINT_H
