// The text format: the document as a terminal shows it. With colour,
// highlights carry their colours and attributes as ANSI sequences; without,
// [[ ]] marks a highlight and {+ +} inserted text. Redacted characters are
// U+2588 blocks either way. Annotation texts (comments, labels, properties,
// stamp names) show control characters as \xHH, and the document's text
// shows them as control pictures (ESC as U+241B, Escape::Controls), in a
// file as on a terminal, so that neither can drive the terminal the output
// reaches.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "render.h"
#include "render_common.h"
#include "utf.h"

namespace annoexport {
namespace {

// Glyphs of a run without markers made into text at a time.
constexpr size_t kPieceGlyphs = 65536;

std::string ansiFor(const Look& look) {
  std::string seq;
  auto add = [&](const std::string& code) {
    seq += seq.empty() ? "\x1b[" : ";";
    seq += code;
  };
  char rgb[32];
  if (look.redacted) return "\x1b[30;40m";
  if (look.hasTextColor) {
    std::snprintf(rgb, sizeof rgb, "38;2;%u;%u;%u", look.textColor & 0xFF,
                  (look.textColor >> 8) & 0xFF, (look.textColor >> 16) & 0xFF);
    add(rgb);
  }
  if (look.hasBackColor) {
    std::snprintf(rgb, sizeof rgb, "48;2;%u;%u;%u", look.backColor & 0xFF,
                  (look.backColor >> 8) & 0xFF, (look.backColor >> 16) & 0xFF);
    add(rgb);
  }
  if (look.hasAttrs) {
    if (look.attrs & 0x4) add("1");
    if (look.attrs & 0x2) add("3");
    if (look.attrs & 0x1) add("4");
    if (look.attrs & 0x8) add("9");
  }
  if (look.hilite >= 0 && seq.empty()) add("7");  // a highlight without colours
  return seq.empty() ? "" : seq + "m";
}

// An object as "[object: NAME]", "[object]" when it has no name.
std::string objectLabel(const ExportModel& model, size_t glyph) {
  auto named = model.objectNames.find(glyph);
  if (named == model.objectNames.end()) return "[object]";
  return "[object: " + terminalEscape(scrub(model, named->second)) + "]";
}

void areaLines(const ExportModel& model, const Section& s, std::ostream& out) {
  for (const AnnoInfo& a : s.areas) {
    const ANNOAREARECORD& r = a.record->area;
    out << "  [" << kindName(a) << " at " << r.left << "," << r.top << " size " << r.width << "x"
        << r.height;
    if (a.type == ANTYPE_STAMP && r.ext.stampName != nullptr)
      out << " \"" << terminalEscape(scrub(model, r.ext.stampName)) << "\"";
    std::string d = terminalEscape(describe(model, a));
    if (!d.empty()) out << ": " << d;
    out << "]\n";
  }
}

}  // namespace

void renderText(const ExportModel& model, std::ostream& out, bool color) {
  const Glyphs& g = model.glyphs;
  bool atLineStart = true;
  auto put = [&](const std::string& text) {
    if (text.empty()) return;
    out << text;
    atLineStart = text.back() == '\n';
  };
  bool firstPage = true;
  Glyphs::RunCursor runs(g);
  for (const Page& page : pagesOf(model)) {
    if (page.firstGlyph == page.endGlyph && !page.hasAreas) continue;
    if (!firstPage && !atLineStart) put("\n");
    put(std::string(firstPage ? "" : "\n") + "--- page " + std::to_string(page.number + 1) +
        " ---\n");
    firstPage = false;
    size_t i = page.firstGlyph;
    while (i < page.endGlyph) {
      size_t run = runs.runOf(i), end = std::min(page.endGlyph, g.runEnd(run));
      size_t j = i + 1;
      bool inserted = g.inserted(i);
      while (j < end && g.inserted(j) == inserted) ++j;
      const Look& look = g.runs()[run].look;
      std::string open, close;
      if (color) {
        open = ansiFor(look);
        if (inserted && !look.redacted) open += "\x1b[32;4m";
        if (!open.empty()) close = "\x1b[0m";
      } else {
        bool marked = look.hilite >= 0 && !look.redacted;
        open = std::string(marked ? "[[" : "") + (inserted ? "{+" : "");
        close = std::string(inserted ? "+}" : "") + (marked ? "]]" : "");
      }
      if (look.hidden != 0) {  // written with --show-hidden
        open = "{hidden: " + open;
        close += "}";
      }
      // A run without markers (the whole of a document without annotations)
      // is written in pieces as it is made.
      const bool bare = open.empty() && close.empty();
      std::string text;
      for (size_t k = i; k < j;) {
        if (g.kind(k) == GlyphKind::Object && !look.redacted) {
          text += objectLabel(model, k++);
          continue;
        }
        size_t m = k + 1;
        while (m < j && (g.kind(m) != GlyphKind::Object || look.redacted) &&
               (!bare || m - k < kPieceGlyphs))
          ++m;
        appendText(g, runs, k, m, Escape::Controls, text);
        k = m;
        if (bare) {
          put(text);
          text.clear();
        }
      }
      if (inserted && text.empty()) text = "^";
      // Markers and colours close before the line break that ends a run.
      size_t body = text.find_last_not_of('\n') + 1;
      std::string breaks = text.substr(body);
      text.erase(body);
      if (!text.empty()) {  // a run may be the whole document: not copied again
        put(open);
        put(text);
        put(close);
      }
      put(breaks);
      i = j;
    }
    if (page.hasAreas) {
      if (!atLineStart) put("\n");
      std::ostringstream lines;
      for (size_t s = page.firstSection; s < page.endSection; ++s)
        areaLines(model, model.sections[s], lines);
      put(lines.str());
    }
  }
  bool any = false;
  for (const auto& h : model.highlights) {
    std::string d = terminalEscape(describe(model, h.second));
    if (d.empty()) continue;
    if (!any) put(std::string(atLineStart ? "" : "\n") + "\n--- notes ---\n");
    any = true;
    put("  " + std::string(kindName(h.second)) + " " + std::to_string(h.first) + ": " + d + "\n");
  }
  // A text file's last line ends with a line feed too.
  if (!atLineStart) put("\n");
}

void renderTrace(const ExportModel& model, std::ostream& out) {
  out << "# anno-export trace 1\n";
  for (const TraceStep& step : model.trace) out << traceLine(model, step) << "\n";
}

}  // namespace annoexport
