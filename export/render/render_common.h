// Pieces the renderers share: runs of glyphs and annotation descriptions.
#ifndef ANNO_EXPORT_RENDER_COMMON_H
#define ANNO_EXPORT_RENDER_COMMON_H

#include <string>
#include <vector>

#include "export_model.h"

namespace annoexport {

// One page of the output: its sections and its glyphs. Sections after the
// first of a page are continuations; they add no page break.
struct Page {
  uint32_t number = 0;  // from 0
  size_t firstSection = 0, endSection = 0;
  size_t firstGlyph = 0, endGlyph = 0;
  bool hasAreas = false;
};

// The pages of the model, in order; every section belongs to one.
std::vector<Page> pagesOf(const ExportModel& model);

// The visible text of glyphs [from, to): UTF-16 units decoded (surrogate
// pairs joined), redacted characters as U+2588 blocks, objects as U+FFFC,
// marks left out.
std::string runText(const Glyphs& glyphs, size_t from, size_t to);

// "label — comment — key=value; ..." of an annotation, scrubbed of
// redacted words; empty when it has none of them.
std::string describe(const ExportModel& model, const AnnoInfo& info);

// A name for an annotation's kind ("highlight", "redaction", "stamp", ...).
const char* kindName(const AnnoInfo& info);

}  // namespace annoexport

#endif  // ANNO_EXPORT_RENDER_COMMON_H
