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
#include "pdf_sheet.h"
#include "render.h"
#include "render_common.h"
#include "utf.h"

namespace annoexport {
namespace {

constexpr double kMargin = kSheetMargin;  // all four sides
const char kFont[] = "DejaVu Sans, WenQuanYi Micro Hei 10";
const char kSmallFont[] = "DejaVu Sans 7";

guint16 channel16(uint32_t bgr, int shift) {
  return static_cast<guint16>((bgr >> shift & 0xFF) * 257);
}

// A redacted stretch of one paragraph: UTF-8 byte offsets into its text.
struct Box {
  int from, to;
  std::string label;  // scrubbed
};

// One paragraph's text with its pango attributes and its redacted boxes.
struct Paragraph {
  std::string text;
  PangoAttrList* attrs = pango_attr_list_new();
  std::vector<Box> boxes;
  ~Paragraph() { pango_attr_list_unref(attrs); }
  Paragraph() = default;
  Paragraph(const Paragraph&) = delete;
  Paragraph& operator=(const Paragraph&) = delete;
};

void addAttr(PangoAttrList* list, PangoAttribute* a, size_t from, size_t to) {
  a->start_index = static_cast<guint>(from);
  a->end_index = static_cast<guint>(to);
  pango_attr_list_insert(list, a);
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

// Writes the sheets of a PDF: a cursor down the page that starts a new
// sheet when a line does not fit, stamping each sheet's footer and Bates
// number as it is finished.
class Sheets {
 public:
  Sheets(cairo_t* cr, double width, double height, const PdfOptions& options, uint64_t* bates)
      : cr_(cr), width_(width), height_(height), options_(options), bates_(bates) {
    small_ = pango_font_description_from_string(kSmallFont);
  }
  ~Sheets() { pango_font_description_free(small_); }
  Sheets(const Sheets&) = delete;
  Sheets& operator=(const Sheets&) = delete;

  double contentWidth() const { return width_ - 2 * kMargin; }
  double top() const { return kMargin; }
  double y() const { return y_; }

  // Room for a line of `height` points; a new sheet when there is none.
  void need(double height) {
    if (!started_) {
      started_ = true;
      y_ = top();
    } else if (y_ + height > height_ - kMargin && y_ > top()) {
      newSheet();
    }
  }
  void advance(double height) { y_ += height; }
  void newSheet() {
    finishSheet();
    cairo_show_page(cr_);
    y_ = top();
  }
  // The last sheet's footer; call once at the end.
  void finish() {
    if (!started_) need(0);
    finishSheet();
  }
  int sheets() const { return sheets_; }

  // A short text in the small font at (x, y) in `r`, `g`, `b`.
  const PangoFontDescription* smallFont() const { return small_; }
  void smallText(const std::string& text, double x, double y, double r, double g, double b,
                 double maxWidth) {
    drawSmallText(cr_, small_, text, x, y, r, g, b, maxWidth);
  }

 private:
  void finishSheet() {
    ++sheets_;
    stampSheet(cr_, small_, width_, height_, options_, bates_);
  }

  cairo_t* cr_;
  double width_, height_;
  const PdfOptions& options_;
  uint64_t* bates_;
  PangoFontDescription* small_;
  double y_ = 0;
  bool started_ = false;
  int sheets_ = 0;
};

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

// Lays out one paragraph and draws it line by line, each redacted stretch
// as a black box with its label.
void drawParagraph(cairo_t* cr, Sheets& sheets, const Paragraph& p,
                   const PangoFontDescription* font) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_width(layout, static_cast<int>(sheets.contentWidth() * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_text(layout, p.text.c_str(), static_cast<int>(p.text.size()));
  pango_layout_set_attributes(layout, p.attrs);
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    double lineHeight = logical.height / static_cast<double>(PANGO_SCALE);
    if (lineHeight <= 0) lineHeight = 12;
    sheets.need(lineHeight);
    double baseline = pango_layout_iter_get_baseline(iter) / static_cast<double>(PANGO_SCALE) -
                      logical.y / static_cast<double>(PANGO_SCALE);
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    double x0 = kMargin + logical.x / static_cast<double>(PANGO_SCALE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, x0, sheets.y() + baseline);
    pango_cairo_show_layout_line(cr, line);
    for (const Box& box : p.boxes) {
      int from = std::max(box.from, line->start_index);
      int to = std::min(box.to, line->start_index + line->length);
      if (from >= to) continue;
      int xFrom, xTo;
      pango_layout_line_index_to_x(line, from, 0, &xFrom);
      pango_layout_line_index_to_x(line, to, 0, &xTo);
      double left = kMargin + std::min(xFrom, xTo) / static_cast<double>(PANGO_SCALE);
      double width = std::abs(xTo - xFrom) / static_cast<double>(PANGO_SCALE);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_rectangle(cr, left, sheets.y(), width, lineHeight);
      cairo_fill(cr);
      if (!box.label.empty() && from == box.from && width > 12)
        sheets.smallText(box.label, left + 1, sheets.y() + 1, 1, 1, 1, width - 2);
    }
    sheets.advance(lineHeight);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  g_object_unref(layout);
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

// The numbered notes: every annotation with a label, comment or
// properties, in the order of the text format.
void drawNotes(cairo_t* cr, Sheets& sheets, const ExportModel& model,
               const PangoFontDescription* font) {
  std::vector<std::string> notes;
  for (const auto& h : model.highlights) {
    std::string d = describe(model, h.second);
    if (!d.empty()) notes.push_back(std::string(kindName(h.second)) + ": " + d);
  }
  for (const Section& s : model.sections)
    for (const AnnoInfo& a : s.areas) {
      std::string d = describe(model, a);
      if (!d.empty())
        notes.push_back(std::string(kindName(a)) + " on page " + std::to_string(s.page + 1) + ": " +
                        d);
    }
  if (notes.empty()) return;
  Paragraph gap, heading;
  drawParagraph(cr, sheets, gap, font);
  heading.text = "Notes";
  addAttr(heading.attrs, pango_attr_weight_new(PANGO_WEIGHT_BOLD), 0, heading.text.size());
  drawParagraph(cr, sheets, heading, font);
  for (size_t i = 0; i < notes.size(); ++i) {
    Paragraph note;
    note.text = "[" + std::to_string(i + 1) + "] " + notes[i];
    drawParagraph(cr, sheets, note, font);
  }
}

}  // namespace

bool renderPdf(const ExportModel& model, std::ostream& out, const std::string& title,
               const PdfOptions& options, uint64_t* bates, std::string& error) {
  if (!options.sourcePdf.empty()) return renderPdfPages(model, out, title, options, bates, error);
  double width = options.letter ? 612 : 595.28, height = options.letter ? 792 : 841.89;
  // Only what is kept: the title scrubbed; nothing else of the source.
  cairo_surface_t* surface = createPdfSurface(out, width, height, scrub(model, title));
  cairo_t* cr = cairo_create(surface);
  PangoFontDescription* font = pango_font_description_from_string(kFont);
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
    drawNotes(cr, sheets, model, font);
    sheets.finish();
  }
  pango_font_description_free(font);
  cairo_destroy(cr);
  return finishPdfSurface(surface, error);
}

}  // namespace annoexport
