#include "pdf_sheet.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace annoexport {

namespace {

constexpr double kFooterGap = 20.0;  // from the bottom margin to the footer line

cairo_status_t writeTo(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::ostream*>(closure);
  out->write(reinterpret_cast<const char*>(data), length);
  return *out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

cairo_surface_t* createPdfSurface(std::ostream& out, double width, double height,
                                  const std::string& keptTitle) {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(writeTo, &out, width, height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, keptTitle.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "anno-export");
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    time_t t = static_cast<time_t>(std::strtoll(epoch, nullptr, 10));
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, date);
  }
  return surface;
}

bool finishPdfSurface(cairo_surface_t* surface, std::string& error) {
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot write the PDF: ") + cairo_status_to_string(status);
    return false;
  }
  return true;
}

void drawSmallText(cairo_t* cr, const PangoFontDescription* font, const std::string& text, double x,
                   double y, double r, double g, double b, double maxWidth) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  pango_layout_set_width(layout, static_cast<int>(maxWidth * PANGO_SCALE));
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

void stampSheet(cairo_t* cr, const PangoFontDescription* font, double width, double height,
                const PdfOptions& options, uint64_t* bates) {
  double y = height - kSheetMargin + kFooterGap, half = (width - 2 * kSheetMargin) / 2;
  if (!options.footer.empty())
    drawSmallText(cr, font, options.footer, kSheetMargin, y, 0.3, 0.3, 0.3, half);
  if (options.bates) {
    char number[32];
    std::snprintf(number, sizeof number, "%06llu", static_cast<unsigned long long>((*bates)++));
    drawSmallText(cr, font, options.batesPrefix + number, width / 2, y, 0, 0, 0, half);
  }
}

void drawMarkedArea(cairo_t* cr, const PangoFontDescription* small, const ExportModel& model,
                    const AnnoInfo& area, double x, double y, double w, double h) {
  const ANNOAREARECORD& r = area.record->area;
  if (area.type == ANTYPE_AREAHILITE) {
    uint32_t fill = r.fill.backColor;
    cairo_set_source_rgba(cr, red(fill), green(fill), blue(fill),
                          r.look.opacity > 0 ? r.look.opacity : 0.35);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    return;
  }
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, x, y, w, h);
  cairo_stroke(cr);
  std::string name =
      scrub(model, r.ext.stampName != nullptr ? std::string(r.ext.stampName) : "stamp");
  drawSmallText(cr, small, name, x + 2, y + 2, 0.2, 0.2, 0.6, std::max(0.0, w - 4));
}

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

}  // namespace annoexport
