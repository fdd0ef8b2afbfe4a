// The PDF format: the document reflowed onto pages of a chosen size with
// pango and cairo. Highlights are coloured backgrounds, a redaction is a
// black box with its label in which the text layer holds only U+2588
// blocks (the redacted characters are never handed to cairo), areas and
// stamps are boxes at their places on the first sheet of their page, and
// comments are numbered notes at the end.
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render.h"
#include "render_common.h"
#include "utf.h"

namespace annoexport {
namespace {

constexpr double kMargin = 56.0;     // points, all four sides
constexpr double kFooterGap = 20.0;  // from the bottom margin to the footer line
constexpr double kPxToPt = 72.0 / 96.0;
const char kFont[] = "DejaVu Sans, WenQuanYi Micro Hei 10";
const char kSmallFont[] = "DejaVu Sans 7";

double red(uint32_t bgr) { return (bgr & 0xFF) / 255.0; }
double green(uint32_t bgr) { return (bgr >> 8 & 0xFF) / 255.0; }
double blue(uint32_t bgr) { return (bgr >> 16 & 0xFF) / 255.0; }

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
  void smallText(const std::string& text, double x, double y, double r, double g, double b,
                 double maxWidth) {
    PangoLayout* layout = pango_cairo_create_layout(cr_);
    pango_layout_set_font_description(layout, small_);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    pango_layout_set_width(layout, static_cast<int>(maxWidth * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    cairo_set_source_rgb(cr_, r, g, b);
    cairo_move_to(cr_, x, y);
    pango_cairo_show_layout(cr_, layout);
    g_object_unref(layout);
  }

 private:
  void finishSheet() {
    ++sheets_;
    double y = height_ - kMargin + kFooterGap;
    if (!options_.footer.empty())
      smallText(options_.footer, kMargin, y, 0.3, 0.3, 0.3, contentWidth() / 2);
    if (options_.bates) {
      char number[32];
      std::snprintf(number, sizeof number, "%06llu", static_cast<unsigned long long>((*bates_)++));
      smallText(options_.batesPrefix + number, width_ / 2, y, 0, 0, 0, contentWidth() / 2);
    }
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

// The label each redaction's box shows, scrubbed, by list slot: made once,
// so that a box costs one look-up however many annotations there are.
std::unordered_map<int, std::string> boxLabels(const ExportModel& model) {
  std::unordered_map<int, std::string> labels;
  for (const auto& h : model.highlights)
    if (h.second.redaction && !h.second.label.empty())
      labels.emplace(h.first, scrub(model, h.second.label));
  return labels;
}

std::string labelOf(const std::unordered_map<int, std::string>& labels, int slot) {
  auto it = labels.find(slot);
  return it == labels.end() ? std::string() : it->second;
}

// Splits glyphs [from, to) at line breaks into paragraphs with their looks.
std::vector<std::unique_ptr<Paragraph>> paragraphsOf(
    const ExportModel& model, size_t from, size_t to,
    const std::unordered_map<int, std::string>& labels, bool leaveRedactedText) {
  const Glyphs& g = model.glyphs;
  std::vector<std::unique_ptr<Paragraph>> out;
  out.push_back(std::make_unique<Paragraph>());
  size_t i = from;
  while (i < to) {
    size_t run = g.runOf(i), end = std::min(to, g.runEnd(run));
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
          piece += runText(g, j, m) + "[object]";
          j = m + 1;
        }
      }
      if (look.redacted && leaveRedactedText) {
        std::vector<uint16_t> units;
        for (size_t m = j; m < k; ++m) units.push_back(g.unit(m));
        piece += utf8(units.data(), units.size());
      } else {
        piece += runText(g, j, k);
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

// Points from an area edge in the record's units; percent of the content.
double points(uint32_t value, uint32_t units, double extent, bool horizontal) {
  switch (units) {
    case ANUNITS_TWIPS:
      return value / 20.0;
    case ANUNITS_PERCENT:
      return extent * value / 100.0;
    case ANUNITS_CELLS:
      return value * (horizontal ? 48 : 24) * kPxToPt;
    default:
      return value * kPxToPt;
  }
}

void drawAreas(cairo_t* cr, Sheets& sheets, const ExportModel& model, const Section& s,
               double width, double height) {
  for (const AnnoInfo& a : s.areas) {
    const ANNOAREARECORD& r = a.record.area;
    double x = kMargin + points(r.left, r.units, width, true);
    double y = kMargin + points(r.top, r.units, height, false);
    double w = points(r.width, r.units, width, true);
    double h = points(r.height, r.units, height, false);
    if (a.type == ANTYPE_AREAHILITE && a.redaction) {
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_rectangle(cr, x, y, w, h);
      cairo_fill(cr);
      std::string label = scrub(model, a.label);
      if (!label.empty()) sheets.smallText(label, x + 1, y + 1, 1, 1, 1, std::max(0.0, w - 2));
      continue;
    }
    if (a.type == ANTYPE_AREAHILITE) {
      uint32_t fill = r.fill.backColor;
      cairo_set_source_rgba(cr, red(fill), green(fill), blue(fill),
                            r.look.opacity > 0 ? r.look.opacity : 0.35);
      cairo_rectangle(cr, x, y, w, h);
      cairo_fill(cr);
    } else {
      cairo_set_source_rgb(cr, 0.2, 0.2, 0.6);
      cairo_set_line_width(cr, 1);
      cairo_rectangle(cr, x, y, w, h);
      cairo_stroke(cr);
      std::string name =
          scrub(model, r.ext.stampName != nullptr ? std::string(r.ext.stampName) : "stamp");
      sheets.smallText(name, x + 2, y + 2, 0.2, 0.2, 0.6, std::max(0.0, w - 4));
    }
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

cairo_status_t writeTo(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::ostream*>(closure);
  out->write(reinterpret_cast<const char*>(data), length);
  return *out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

bool renderPdf(const ExportModel& model, std::ostream& out, const std::string& title,
               const PdfOptions& options, uint64_t* bates, std::string& error) {
  double width = options.letter ? 612 : 595.28, height = options.letter ? 792 : 841.89;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(writeTo, &out, width, height);
  // Only what is kept: the title scrubbed; nothing else of the source.
  std::string kept = scrub(model, title);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, kept.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "anno-export");
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    time_t t = static_cast<time_t>(std::strtoll(epoch, nullptr, 10));
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, date);
  }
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
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot write the PDF: ") + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace annoexport
