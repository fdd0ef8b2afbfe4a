// Pieces the renderers share: runs of glyphs and annotation descriptions.
#ifndef ANNO_EXPORT_RENDER_COMMON_H
#define ANNO_EXPORT_RENDER_COMMON_H

#include <string>
#include <vector>

#include "export_model.h"

namespace annoexport {

// The visible text of glyphs [from, to): UTF-16 units decoded (surrogate
// pairs joined), redacted characters as U+2588 blocks, objects as U+FFFC,
// marks left out.
std::string runText(const std::vector<Glyph>& glyphs, size_t from, size_t to);

// "label — comment — key=value; ..." of an annotation, scrubbed of
// redacted words; empty when it has none of them.
std::string describe(const ExportModel& model, const AnnoInfo& info);

// A name for an annotation's kind ("highlight", "redaction", "stamp", ...).
const char* kindName(const AnnoInfo& info);

}  // namespace annoexport

#endif  // ANNO_EXPORT_RENDER_COMMON_H
