// The export model: what one walk of a document found, in the form the
// renderers need. Built by collectExport() from the export loop's steps
// and the engine's view of the document's own characters.
#ifndef ANNO_EXPORT_MODEL_H
#define ANNO_EXPORT_MODEL_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "anno/anno.h"

namespace annoexport {

// How a run of output looks; one per glyph, shared while nothing changes.
struct Look {
  int hilite = -1;          // list slot of the highlight in effect, -1 none
  bool redacted = false;    // the highlight is a redaction
  bool hasTextColor = false, hasBackColor = false, hasAttrs = false;
  uint32_t textColor = 0, backColor = 0;  // 0x00BBGGRR
  uint32_t attrs = 0, attrMask = 0;
  bool inSpan = false;      // an ANTYPE_SPAN is in effect
  bool operator==(const Look& o) const;
  bool operator!=(const Look& o) const { return !(*this == o); }
};

enum class GlyphKind { Char, Object, Break, Inserted, InsertMark };

// One visible unit of the output.
struct Glyph {
  GlyphKind kind;
  uint32_t section;
  uint16_t unit;  // UTF-16 unit of a Char or Inserted glyph
  Look look;
};

// What the module holds about one annotation (text or area).
struct AnnoInfo {
  uint16_t type = 0;
  uint32_t annoId = 0;
  uint32_t anchorId = 0;
  bool redaction = false;
  std::string label;    // UTF-8
  std::string comment;  // UTF-8
  std::vector<std::pair<std::string, std::string>> properties;
  VTRANNOTYPES record{};
  std::string stampSource;  // for a stamp: the definition's file or URL
};

struct Section {
  uint32_t number = 0;
  uint32_t type = 0;
  // The page it belongs to, from 0: a continuation section (one the engine
  // started only because the section before it was full) adds no page.
  uint32_t page = 0;
  std::vector<AnnoInfo> areas;  // area annotations of this page or section
};

struct ExportModel {
  std::vector<Glyph> glyphs;
  std::vector<Section> sections;
  std::vector<std::pair<int, AnnoInfo>> highlights;  // by list slot, in order of first use
  std::vector<std::string> trace;  // one line per reporting position
  std::vector<std::string> redactedWords;  // what the output must never show

  const AnnoInfo* highlight(int slot) const;
};

// Walks `doc` and fills `model`. Returns 0 or a module result code.
uint32_t collectExport(uint64_t doc, ExportModel& model);

// Replaces every redacted word in `text` (case-insensitively) with blocks.
std::string scrub(const ExportModel& model, const std::string& text);

}  // namespace annoexport

#endif  // ANNO_EXPORT_MODEL_H
