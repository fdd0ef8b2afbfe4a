// The output formats of anno-export.
#ifndef ANNO_EXPORT_RENDER_H
#define ANNO_EXPORT_RENDER_H

#include <ostream>
#include <string>

#include "export_model.h"

namespace annoexport {

// The document on a terminal: ANSI colours for highlights when `color`,
// plain markers otherwise; redacted characters as U+2588.
void renderText(const ExportModel& model, std::ostream& out, bool color);
// One standalone HTML page without external resources.
void renderHtml(const ExportModel& model, std::ostream& out, const std::string& title);
// The export as JSON (docs/export-format.md).
void renderJson(const ExportModel& model, std::ostream& out, const std::string& title);
// One line per reporting position (format in the README).
void renderTrace(const ExportModel& model, std::ostream& out);

}  // namespace annoexport

#endif  // ANNO_EXPORT_RENDER_H
