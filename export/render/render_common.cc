// Shared rendering helpers.
#include "render_common.h"

#include <cstdio>

#include "anno/nuk/utf8_encoder.h"
#include "utf.h"

namespace annoexport {

// Joins neighbouring sections of the same page number: sections on pages 0, 0, 1 give two pages
// with section ranges [0, 2) and [2, 3). `run` moves forward only, which relies on the runs being
// in section order.
std::vector<Page> pagesOf(const ExportModel& model) {
  std::vector<Page> pages;
  const std::vector<Glyphs::SectionRun>& runs = model.glyphs.sectionRuns();
  size_t run = 0;
  for (size_t s = 0; s < model.sections.size(); ++s) {
    const Section& section = model.sections[s];
    if (pages.empty() || pages.back().number != section.page) {
      Page p;
      p.number = section.page;
      p.firstSection = s;
      // `run` has already passed the runs of earlier sections, so it stands at the first one of
      // this section or later. A page without glyphs thus gets an empty range.
      p.firstGlyph = run < runs.size() ? runs[run].first : model.glyphs.size();
      pages.push_back(p);
    }
    Page& page = pages.back();
    page.endSection = s + 1;
    page.hasAreas = page.hasAreas || !section.areas.empty();
    while (run < runs.size() && runs[run].section <= s) ++run;
    page.endGlyph = run < runs.size() ? runs[run].first : model.glyphs.size();
  }
  return pages;
}

std::string runText(const Glyphs& glyphs, size_t from, size_t to) {
  std::string out;
  // Returns before any run is looked up, since an empty range may have none.
  if (from >= to) return out;
  size_t run = glyphs.runOf(from), runEnd = glyphs.runEnd(run);
  for (size_t i = from; i < to; ++i) {
    while (i >= runEnd) runEnd = glyphs.runEnd(++run);
    GlyphKind kind = glyphs.kind(i);
    uint16_t unit = glyphs.unit(i);
    // Insert marks give no output, even inside a redacted run.
    if (kind == GlyphKind::InsertMark) continue;
    // Breaks are kept in redacted runs, so the line structure survives.
    if (glyphs.runs()[run].look.redacted && kind != GlyphKind::Break) {
      // A surrogate pair is one character: one block.
      if (!(unit >= 0xDC00 && unit < 0xE000)) out += "\xE2\x96\x88";
      continue;
    }
    // A pair that a run boundary cuts (a highlight's end between its
    // halves) is written whole with the run of its high half.
    uint32_t cp = unit;
    if (i == from && i > 0 && cp >= 0xDC00 && cp < 0xE000 && glyphs.unit(i - 1) >= 0xD800 &&
        glyphs.unit(i - 1) < 0xDC00)
      continue;
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < glyphs.size() && glyphs.unit(i + 1) >= 0xDC00 &&
        glyphs.unit(i + 1) < 0xE000) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (glyphs.unit(i + 1) - 0xDC00);
      // Consumes the low half, even when it lies at `to`; the call that starts there skips it by
      // the test above.
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      // A half without its partner is not a character and cannot be encoded, so U+FFFD stands in.
      cp = 0xFFFD;
    }
    nuk::UTF8Encoder::appendCodePoint(&out, cp);
  }
  return out;
}

// Joins the parts that are not empty, then scrubs the whole: label "A" with property k=v gives "A
// — k=v". With no parts the text is empty, which notesOf takes as no note.
std::string describe(const ExportModel& model, const AnnoInfo& info) {
  std::string out;
  auto add = [&](const std::string& part) {
    if (part.empty()) return;
    if (!out.empty()) out += " \xE2\x80\x94 ";
    out += part;
  };
  add(info.label);
  add(info.comment);
  std::string props;
  for (const auto& kv : info.properties) {
    if (!props.empty()) props += "; ";
    props += kv.first + "=" + kv.second;
  }
  add(props);
  return scrub(model, out);
}

// Returns string literals, so a Note can keep the pointer without owning it.
const char* kindName(const AnnoInfo& info) {
  switch (info.type) {
    case ANTYPE_HILITE:
      return info.redaction ? "redaction" : "highlight";
    case ANTYPE_AREAHILITE:
      return info.redaction ? "area redaction" : "area highlight";
    case ANTYPE_STAMP:
      return "stamp";
    default:
      return "annotation";
  }
}

}  // namespace annoexport
