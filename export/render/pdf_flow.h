// Text flowed down PDF sheets: paragraphs laid out by pango, a cursor that
// starts a new sheet when a line does not fit, and the numbered notes of
// the annotations that both kinds of PDF out end with.
#ifndef ANNO_EXPORT_PDF_FLOW_H
#define ANNO_EXPORT_PDF_FLOW_H

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pdf_sheet.h"

namespace annoexport {

// The font of flowed text: Latin and CJK.
inline constexpr char kFlowFont[] = "DejaVu Sans, WenQuanYi Micro Hei 10";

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

// Adds `a` over bytes [from, to) of a paragraph's text.
void addAttr(PangoAttrList* list, PangoAttribute* a, size_t from, size_t to);

// Writes the sheets of a PDF: a cursor down the page that starts a new
// sheet when a line does not fit, stamping each sheet's footer and Bates
// number as it is finished.
class Sheets {
 public:
  Sheets(cairo_t* cr, double width, double height, const PdfOptions& options, uint64_t* bates);
  ~Sheets();
  Sheets(const Sheets&) = delete;
  Sheets& operator=(const Sheets&) = delete;

  double contentWidth() const { return width_ - 2 * kSheetMargin; }
  double top() const { return kSheetMargin; }
  double y() const { return y_; }

  // Room for a line of `height` points; a new sheet when there is none.
  void need(double height);
  void advance(double height) { y_ += height; }
  void newSheet();
  // The last sheet's footer; call once at the end.
  void finish();

  const PangoFontDescription* smallFont() const { return small_; }
  // A short text in the small font at (x, y) in `r`, `g`, `b`.
  void smallText(const std::string& text, double x, double y, double r, double g, double b,
                 double maxWidth);

 private:
  void finishSheet();

  cairo_t* cr_;
  double width_, height_;
  const PdfOptions& options_;
  uint64_t* bates_;
  PangoFontDescription* small_;
  double y_ = 0;
  bool started_ = false;
};

// Lays out one paragraph and draws it line by line, each redacted stretch
// as a black box with its label.
void drawParagraph(cairo_t* cr, Sheets& sheets, const Paragraph& p,
                   const PangoFontDescription* font);

// One numbered note: an annotation with a label, comment or properties.
struct Note {
  int slot = -1;                   // a highlight's list slot; -1 for an area
  const AnnoInfo* area = nullptr;  // an area annotation, or null
  int page = -1;                   // its page from 0, or -1 when not known
  const char* kind;                // kindName's
  std::string description;         // describe's, scrubbed
};
// The notes in the order of the text format: the highlights (no page
// known), then the areas (on their pages); a note's number is its place
// in this list from 1.
std::vector<Note> notesOf(const ExportModel& model);

// The heading "Notes" and below it "[1] kind on page N: description", ...
void drawNotes(cairo_t* cr, Sheets& sheets, const std::vector<Note>& notes,
               const PangoFontDescription* font);

}  // namespace annoexport

#endif  // ANNO_EXPORT_PDF_FLOW_H
