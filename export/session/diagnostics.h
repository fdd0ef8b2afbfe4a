// Diagnostics as the session makes them: from the module's lines and
// reports, and the one way a message is put after its source's name.
#ifndef ANNO_EXPORT_DIAGNOSTICS_H
#define ANNO_EXPORT_DIAGNOSTICS_H

#include <cstdint>
#include <string>

#include "anno/anno.h"
#include "anno/export.h"

namespace annoexport {

// "SOURCE: MESSAGE", or MESSAGE alone when it begins with "SOURCE:"
// already (an engine's message may name the file first) or when there is
// no source.
std::string namedMessage(const std::string& source, const std::string& message);

// "ANERR_BADPARAM" for a module's code; "" for another.
std::string codeName(uint32_t code);

// One warning or notice of an import (ANSEVERITY_*), as the module wrote
// it: 'element 3 ("hl-text") at line 4, column 3: notice: ...'.
anno::Diagnostic importDiagnostic(const std::string& source, uint32_t severity, const char* line);
// The failure of an import that stopped with `code`.
anno::Diagnostic failureDiagnostic(const std::string& source, uint32_t code,
                                   const ANNOPARSEREPORT& report);

}  // namespace annoexport

#endif  // ANNO_EXPORT_DIAGNOSTICS_H
