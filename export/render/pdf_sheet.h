// What every written PDF shares, whether its pages are reflowed or the
// input's own: a fresh file whose metadata is only what is kept, and the
// footer and Bates number at the foot of each sheet.
#ifndef ANNO_EXPORT_PDF_SHEET_H
#define ANNO_EXPORT_PDF_SHEET_H

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_map>

#include "render.h"

namespace annoexport {

constexpr double kSheetMargin = 56.0;  // points; the footer stands in the bottom one

// The channels of a colour 0x00BBGGRR, from 0 to 1.
inline double red(uint32_t bgr) { return (bgr & 0xFF) / 255.0; }
inline double green(uint32_t bgr) { return (bgr >> 8 & 0xFF) / 255.0; }
inline double blue(uint32_t bgr) { return (bgr >> 16 & 0xFF) / 255.0; }

// What a written PDF's information dictionary holds of the document, each
// value scrubbed; an empty one is left out.
struct KeptInfo {
  std::string title, author, subject, keywords;
};
// The title given and the author, subject and keywords of the document's
// properties as the walk kept them (redacted characters as blocks), each
// scrubbed of every redacted word. With `leaveRedacted` (a fault for the
// tests) the three as the source has them.
KeptInfo keptInfo(const ExportModel& model, const std::string& title, bool leaveRedacted);

// A PDF surface writing to `out`, first sheet `width` by `height` points.
// Its metadata: `kept`, the creator, and the date of SOURCE_DATE_EPOCH
// when set; nothing else.
cairo_surface_t* createPdfSurface(std::ostream& out, double width, double height,
                                  const KeptInfo& kept);

// Finishes and frees `surface`; false with a message when cairo could not
// write.
bool finishPdfSurface(cairo_surface_t* surface, std::string& error);

// `text` in `font` at (x, y) in the colour r, g, b, cut with an ellipsis
// at `maxWidth` points.
void drawSmallText(cairo_t* cr, const PangoFontDescription* font, const std::string& text, double x,
                   double y, double r, double g, double b, double maxWidth);

// The footer and the Bates number (advancing *bates) of a sheet of `width`
// by `height` points, in its bottom margin.
void stampSheet(cairo_t* cr, const PangoFontDescription* font, double width, double height,
                const PdfOptions& options, uint64_t* bates);

// A highlighted area (its fill, in its colour and opacity) or a stamp (its
// outline and name) at (x, y), `w` by `h` points; not an area redaction.
void drawMarkedArea(cairo_t* cr, const PangoFontDescription* small, const ExportModel& model,
                    const AnnoInfo& area, double x, double y, double w, double h);

// The label each redaction's box shows, scrubbed, by list slot: made once,
// so that a box costs one look-up however many annotations there are.
std::unordered_map<int, std::string> boxLabels(const ExportModel& model);
// The label of slot `slot`, or "" when it has none.
std::string labelOf(const std::unordered_map<int, std::string>& labels, int slot);

}  // namespace annoexport

#endif  // ANNO_EXPORT_PDF_SHEET_H
