// The PDF format: the document reflowed onto pages of a chosen size with
// pango and cairo. Highlights are coloured backgrounds, a redaction is a
// black box with its label in which the text layer holds only U+2588
// blocks (the redacted characters are never handed to cairo), areas and
// stamps are boxes at their places on the first sheet of their page, and
// comments are numbered notes at the end.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "area_rect.h"
#include "pdf_flow.h"
#include "render.h"
#include "render_common.h"
#include "utf.h"

namespace annoexport {
namespace {

constexpr double kMargin = kSheetMargin;  // all four sides

guint16 channel16(uint32_t bgr, int shift) {
  return static_cast<guint16>((bgr >> shift & 0xFF) * 257);
}

// The look of one run as pango attributes over bytes [from, to).
void styleRun(PangoAttrList* list, const Look& look, size_t from, size_t to) {
  if (look.redacted) {
    addAttr(list, pango_attr_foreground_new(0, 0, 0), from, to);
    addAttr(list, pango_attr_background_new(0, 0, 0), from, to);
    return;
  }
  // Hidden text written with --show-hidden: grey, with a wavy underline.
  if (look.hidden != 0) {
    addAttr(list, pango_attr_foreground_new(0x7777, 0x7777, 0x7777), from, to);
    addAttr(list, pango_attr_underline_new(PANGO_UNDERLINE_ERROR), from, to);
  }
  if (look.hasTextColor)
    addAttr(list,
            pango_attr_foreground_new(channel16(look.textColor, 0), channel16(look.textColor, 8),
                                      channel16(look.textColor, 16)),
            from, to);
  if (look.hasBackColor)
    addAttr(list,
            pango_attr_background_new(channel16(look.backColor, 0), channel16(look.backColor, 8),
                                      channel16(look.backColor, 16)),
            from, to);
  else if (look.hilite >= 0 && !look.hasTextColor && !look.hasAttrs)
    addAttr(list, pango_attr_background_new(0xFFFF, 0xF5F5, 0x9D9D), from, to);
  if (look.hasAttrs) {
    if (look.attrs & 0x4) addAttr(list, pango_attr_weight_new(PANGO_WEIGHT_BOLD), from, to);
    if (look.attrs & 0x2) addAttr(list, pango_attr_style_new(PANGO_STYLE_ITALIC), from, to);
    if (look.attrs & 0x1) addAttr(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), from, to);
    if (look.attrs & 0x8) addAttr(list, pango_attr_strikethrough_new(TRUE), from, to);
  }
}

// Splits glyphs [from, to) at line breaks into paragraphs with their looks.
std::vector<std::unique_ptr<Paragraph>> paragraphsOf(
    const ExportModel& model, size_t from, size_t to,
    const std::unordered_map<int, std::string>& labels, bool leaveRedactedText) {
  const Glyphs& g = model.glyphs;
  std::vector<std::unique_ptr<Paragraph>> out;
  out.push_back(std::make_unique<Paragraph>());
  Glyphs::RunCursor runs(g, from);
  size_t i = from;
  while (i < to) {
    size_t run = runs.runOf(i), end = std::min(to, g.runEnd(run));
    const Look& look = g.runs()[run].look;
    // A run is cut at each newline: pango lays out one paragraph at a time.
    size_t j = i;
    while (j < end) {
      size_t k = j;
      while (k < end && !(g.unit(k) == '\n' && !look.redacted)) ++k;
      Paragraph& p = *out.back();
      size_t start = p.text.size();
      std::string piece;
      for (size_t m = j; m < k; ++m) {
        if (g.kind(m) == GlyphKind::Object && !look.redacted) {
          piece += runText(g, runs, j, m) + "[object]";
          j = m + 1;
        }
      }
      if (look.redacted && leaveRedactedText) {
        std::vector<uint16_t> units;
        for (size_t m = j; m < k; ++m) units.push_back(g.unit(m));
        piece += utf8(units.data(), units.size());
      } else {
        piece += runText(g, runs, j, k);
      }
      // Carriage returns and other controls have no place in a PDF line.
      piece.erase(std::remove_if(piece.begin(), piece.end(),
                                 [](char c) { return c == '\r' || c == '\f' || c == '\v'; }),
                  piece.end());
      p.text += piece;
      if (p.text.size() > start) {
        styleRun(p.attrs, look, start, p.text.size());
        if (look.redacted)
          p.boxes.push_back({static_cast<int>(start), static_cast<int>(p.text.size()),
                             labelOf(labels, look.hilite)});
      }
      if (k < end) {
        out.push_back(std::make_unique<Paragraph>());
        ++k;
      }
      j = k;
    }
    i = end;
  }
  return out;
}

void drawAreas(cairo_t* cr, Sheets& sheets, const ExportModel& model, const Section& s,
               double width, double height) {
  for (const AnnoInfo& a : s.areas) {
    const ANNOAREARECORD& r = a.record->area;
    // On the content of the sheet: percent of it.
    const AreaRect box = areaRect(r, width, height);
    double x = kMargin + box.left, y = kMargin + box.top;
    double w = box.right - box.left, h = box.bottom - box.top;
    if (a.type == ANTYPE_AREAHILITE && a.redaction) {
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_rectangle(cr, x, y, w, h);
      cairo_fill(cr);
      std::string label = scrub(model, a.label);
      if (!label.empty()) sheets.smallText(label, x + 1, y + 1, 1, 1, 1, std::max(0.0, w - 2));
      continue;
    }
    drawMarkedArea(cr, sheets.smallFont(), model, a, x, y, w, h);
  }
}

}  // namespace

bool renderPdf(const ExportModel& model, std::ostream& out, const std::string& title,
               const PdfOptions& options, uint64_t* bates, std::string& error) {
  if (!options.sourcePdf.empty()) return renderPdfPages(model, out, title, options, bates, error);
  double width = options.letter ? 612 : 595.28, height = options.letter ? 792 : 841.89;
  // Only what is kept: the title, author, subject and keywords scrubbed.
  cairo_surface_t* surface =
      createPdfSurface(out, width, height, keptInfo(model, title, options.leaveRedactedInfo));
  cairo_t* cr = cairo_create(surface);
  PangoFontDescription* font = pango_font_description_from_string(kFlowFont);
  {
    Sheets sheets(cr, width, height, options, bates);
    const std::unordered_map<int, std::string> labels = boxLabels(model);
    bool first = true;
    for (const Page& page : pagesOf(model)) {
      if (!first) sheets.newSheet();
      first = false;
      sheets.need(0);
      for (size_t s = page.firstSection; s < page.endSection; ++s)
        drawAreas(cr, sheets, model, model.sections[s], sheets.contentWidth(),
                  height - 2 * kMargin);
      for (const auto& p :
           paragraphsOf(model, page.firstGlyph, page.endGlyph, labels, options.leaveRedactedText))
        drawParagraph(cr, sheets, *p, font);
    }
    drawNotes(cr, sheets, notesOf(model), font);
    sheets.finish();
  }
  pango_font_description_free(font);
  cairo_destroy(cr);
  return finishPdfSurface(surface, error);
}

}  // namespace annoexport
