/*
 * Flows paragraphs down sheets of a cairo surface and lists annotations as numbered notes.
 * drawParagraph has pango break the text into lines, asks Sheets for room before each one, draws
 * it at the cursor and moves the cursor on. Sheets keeps that cursor and stamps a sheet before
 * leaving it; finish must follow the last drawing, since no later sheet change stamps the last
 * one. drawNotes sends its heading and notes through drawParagraph too, so they break across
 * sheets like other text.
 */
#include "pdf_flow.h"

#include <algorithm>
#include <cstdlib>

#include "render_common.h"

namespace annoexport {

namespace {
const char kSmallFont[] = "DejaVu Sans 7";
}  // namespace

// Indices are UTF-8 bytes, not characters. The list takes ownership of `a`, so the caller must not
// free it.
void addAttr(PangoAttrList* list, PangoAttribute* a, size_t from, size_t to) {
  a->start_index = static_cast<guint>(from);
  a->end_index = static_cast<guint>(to);
  pango_attr_list_insert(list, a);
}

// `options` is kept as a reference and `bates` as a pointer, so both must outlive this object.
Sheets::Sheets(cairo_t* cr, double width, double height, const PdfOptions& options, uint64_t* bates)
    : cr_(cr), width_(width), height_(height), options_(options), bates_(bates) {
  small_ = pango_font_description_from_string(kSmallFont);
}

Sheets::~Sheets() { pango_font_description_free(small_); }

// The first call only puts the cursor at the top. Later, a line of 12 points at y 780 on a sheet
// 842 high would end at 792, past the limit of 786, and starts a new sheet. A line too tall for
// any sheet stays on a fresh one, as the test against top() keeps it from leaving an empty sheet
// behind.
void Sheets::need(double height) {
  if (!started_) {
    started_ = true;
    y_ = top();
  } else if (y_ + height > height_ - kSheetMargin && y_ > top()) {
    newSheet();
  }
}

void Sheets::newSheet() {
  // The stamp must come before cairo_show_page, after which drawing lands on the next sheet.
  finishSheet();
  cairo_show_page(cr_);
  y_ = top();
}

void Sheets::finish() {
  if (!started_) need(0);
  finishSheet();
}

void Sheets::smallText(const std::string& text, double x, double y, double r, double g, double b,
                       double maxWidth) {
  drawSmallText(cr_, small_, text, x, y, r, g, b, maxWidth);
}

void Sheets::finishSheet() { stampSheet(cr_, small_, width_, height_, options_, bates_); }

void drawParagraph(cairo_t* cr, Sheets& sheets, const Paragraph& p,
                   const PangoFontDescription* font) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_width(layout, static_cast<int>(sheets.contentWidth() * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_text(layout, p.text.c_str(), static_cast<int>(p.text.size()));
  pango_layout_set_attributes(layout, p.attrs);
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  // Pango gives even an empty text one line, so an empty paragraph still takes up a blank line.
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    double lineHeight = logical.height / static_cast<double>(PANGO_SCALE);
    if (lineHeight <= 0) lineHeight = 12;
    // Must come before y() is read below, because it may move the cursor to a new sheet.
    sheets.need(lineHeight);
    // Pango counts both values from the top of the layout; their difference is the baseline within
    // this line, which lets lines of one layout land on different sheets.
    double baseline = pango_layout_iter_get_baseline(iter) / static_cast<double>(PANGO_SCALE) -
                      logical.y / static_cast<double>(PANGO_SCALE);
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    double x0 = kSheetMargin + logical.x / static_cast<double>(PANGO_SCALE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, x0, sheets.y() + baseline);
    pango_cairo_show_layout_line(cr, line);
    for (const Box& box : p.boxes) {
      // Cuts the box to the bytes of this line; a box over two lines is drawn in part on each.
      int from = std::max(box.from, line->start_index);
      int to = std::min(box.to, line->start_index + line->length);
      if (from >= to) continue;
      int xFrom, xTo;
      pango_layout_line_index_to_x(line, from, 0, &xFrom);
      pango_layout_line_index_to_x(line, to, 0, &xTo);
      // In right-to-left text the end of a stretch lies left of its start, hence the minimum here
      // and the absolute width below.
      double left = kSheetMargin + std::min(xFrom, xTo) / static_cast<double>(PANGO_SCALE);
      double width = std::abs(xTo - xFrom) / static_cast<double>(PANGO_SCALE);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_rectangle(cr, left, sheets.y(), width, lineHeight);
      cairo_fill(cr);
      // The label goes only where the box begins, not on its continuation lines, and only if there
      // is room.
      if (!box.label.empty() && from == box.from && width > 12)
        sheets.smallText(box.label, left + 1, sheets.y() + 1, 1, 1, 1, width - 2);
    }
    sheets.advance(lineHeight);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  g_object_unref(layout);
}

std::vector<Note> notesOf(const ExportModel& model) {
  std::vector<Note> notes;
  for (const auto& h : model.highlights) {
    std::string d = describe(model, h.second);
    if (!d.empty()) notes.push_back({h.first, nullptr, -1, kindName(h.second), d});
  }
  for (const Section& s : model.sections)
    for (const AnnoInfo& a : s.areas) {
      // An annotation with nothing to describe gets no note and uses up no number. For areas the
      // note points into `model`, which must outlive the list.
      std::string d = describe(model, a);
      if (!d.empty()) notes.push_back({-1, &a, static_cast<int>(s.page), kindName(a), d});
    }
  return notes;
}

void drawNotes(cairo_t* cr, Sheets& sheets, const std::vector<Note>& notes,
               const PangoFontDescription* font) {
  if (notes.empty()) return;
  Paragraph gap, heading;
  drawParagraph(cr, sheets, gap, font);
  heading.text = "Notes";
  addAttr(heading.attrs, pango_attr_weight_new(PANGO_WEIGHT_BOLD), 0, heading.text.size());
  drawParagraph(cr, sheets, heading, font);
  for (size_t i = 0; i < notes.size(); ++i) {
    const Note& n = notes[i];
    Paragraph note;
    note.text = "[" + std::to_string(i + 1) + "] " + n.kind;
    if (n.page >= 0) note.text += " on page " + std::to_string(n.page + 1);
    note.text += ": " + n.description;
    drawParagraph(cr, sheets, note, font);
  }
}

}  // namespace annoexport
