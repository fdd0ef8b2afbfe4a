// The export model: what one walk of a document found, in the form the
// renderers need. Built by collectExport() from the export loop's steps
// and the engine's view of the document's own characters.
#ifndef ANNO_EXPORT_MODEL_H
#define ANNO_EXPORT_MODEL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "anno/anno.h"
#include "anno/document_source.h"
#include "scrub.h"

namespace annoexport {

// How a run of output looks.
struct Look {
  int hilite = -1;        // list slot of the highlight in effect, -1 none
  bool redacted = false;  // the highlight is a redaction
  bool hasTextColor = false, hasBackColor = false, hasAttrs = false;
  uint32_t textColor = 0, backColor = 0;  // 0x00BBGGRR
  uint32_t attrs = 0, attrMask = 0;
  bool inSpan = false;  // an ANTYPE_SPAN is in effect
  uint8_t hidden = 0;   // ENGINE_HIDDEN_* of hidden text written (--show-hidden), 0 none
  bool operator==(const Look& o) const;
  bool operator!=(const Look& o) const { return !(*this == o); }
};

enum class GlyphKind : uint8_t { Char, Object, Break, Inserted, InsertMark };

// The visible units of the output, in order: one UTF-16 unit and its kind
// per glyph (three bytes), the look and the section as runs that start
// where they change. Memory follows the text plus the changes of look,
// whatever the number of annotations.
class Glyphs {
 public:
  struct LookRun {
    size_t first;  // the run ends where the next one starts
    Look look;
  };
  struct SectionRun {
    size_t first;
    uint32_t section;
  };

  void reserve(size_t glyphs);
  void push(GlyphKind kind, uint32_t section, uint16_t unit, const Look& look);

  size_t size() const { return units_.size(); }
  GlyphKind kind(size_t i) const { return kinds_[i]; }
  uint16_t unit(size_t i) const { return units_[i]; }
  bool inserted(size_t i) const {
    return kinds_[i] == GlyphKind::Inserted || kinds_[i] == GlyphKind::InsertMark;
  }

  // Neighbouring runs differ in look, so a run is the longest stretch of
  // one look.
  const std::vector<LookRun>& runs() const { return looks_; }
  // The run that holds glyph `i` (i < size()), in log time.
  size_t runOf(size_t i) const;
  // One past the last glyph of run `r`.
  size_t runEnd(size_t r) const {
    return r + 1 < looks_.size() ? looks_[r + 1].first : units_.size();
  }
  const Look& lookAt(size_t i) const { return looks_[runOf(i)].look; }
  const std::vector<SectionRun>& sectionRuns() const { return sections_; }

 private:
  std::vector<uint16_t> units_;
  std::vector<GlyphKind> kinds_;
  std::vector<LookRun> looks_;
  std::vector<SectionRun> sections_;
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
  uint32_t items = 0;      // item count, for the check that the walk saw them all
  uint32_t firstChar = 0;  // document position of its first character
  // The page it belongs to, from 0: a continuation section (one the engine
  // started only because the section before it was full) adds no page.
  uint32_t page = 0;
  double width = 0, height = 0;  // its page size in points (PDF); 0: none known
  std::vector<AnnoInfo> areas;   // area annotations of this page or section
};

// Where a line of a page of known size (PDF) stands: the box of its first
// character, in points from the page's top left.
struct LineStart {
  size_t glyph;  // its first glyph
  float left, top, height;
};

struct ExportModel {
  Glyphs glyphs;
  std::vector<LineStart> lineStarts;  // in glyph order; only on pages of known size
  std::vector<Section> sections;
  std::vector<std::pair<int, AnnoInfo>> highlights;  // by list slot, in order of first use
  std::vector<std::string> trace;                    // one line per reporting position
  Scrubber scrubber;                                 // what the output must never show
  // The shown text of each redacted stretch and of its redactions' parts
  // (UTF-8), for the check of what was written.
  std::vector<std::string> redactedStretches;
  // Document positions of the characters that are not redacted (shown or
  // hidden), as sorted, disjoint [from, to) ranges: a redaction's range
  // must hold none of them.
  std::vector<std::pair<uint32_t, uint32_t>> clearChars;
  // The names (alt text or file name, UTF-8) of the objects not redacted,
  // by glyph; an object without a name has none here.
  std::unordered_map<size_t, std::string> objectNames;
};

// Walks the document of `source` and fills `model`; hidden text is written, marked with its
// kind in the look, only when `showHidden` says so. Returns 0, or a module or engine result
// code when the walk could not be completed: the model is then not to be
// written, since it may lack redacted text.
uint32_t collectExport(anno::DocumentSource& source, ExportModel& model, bool showHidden = false);
// The same for a document of the reference engine.
uint32_t collectExport(uint64_t doc, ExportModel& model, bool showHidden = false);

// The first document position in [from, to) of a character that is not
// redacted, or -1 when every character there is.
int64_t firstClearChar(const ExportModel& model, int64_t from, int64_t to);

// The kind of hidden text `look` marks, in words ("tracked deletion"), or
// null when it marks none.
const char* hiddenName(const Look& look);

// `text` scrubbed of every redacted stretch and word (see scrub.h).
std::string scrub(const ExportModel& model, const std::string& text);

}  // namespace annoexport

#endif  // ANNO_EXPORT_MODEL_H
