/*
 * Holds the steps that writing a PDF goes through: keptInfo gathers the metadata, createPdfSurface
 * opens a stream surface with it, stampSheet marks a sheet, and finishPdfSurface closes the file
 * and reports failure. Write errors travel through cairo: writeTo returns a status, which the
 * surface holds until finishPdfSurface reads it. The caller owns the surface in between, as well
 * as the Bates counter that stampSheet advances. Names and labels drawn for areas and boxes pass
 * through scrub first.
 */
#include "pdf_sheet.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "anno/engine.h"
#include "render_common.h"
#include "utf.h"

namespace annoexport {

namespace {

constexpr double kFooterGap = 20.0;  // from the bottom margin to the footer line

cairo_status_t writeTo(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::ostream*>(closure);
  out->write(reinterpret_cast<const char*>(data), length);
  // A failed stream turns into a cairo error, so the failure reaches finishPdfSurface though the
  // drawing calls in between return nothing.
  return *out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

// Collects the text of the properties sections, then picks the three values by their line
// prefixes. The title is scrubbed in both modes; `leaveRedacted` changes only how the other three
// are read.
KeptInfo keptInfo(const ExportModel& model, const std::string& title, bool leaveRedacted) {
  const Glyphs& g = model.glyphs;
  const std::vector<Glyphs::SectionRun>& runs = g.sectionRuns();
  std::string properties;
  Glyphs::RunCursor looks(g);
  for (size_t r = 0; r < runs.size(); ++r) {
    if (model.sections[runs[r].section].type != ENGINE_SECTION_PROPERTIES) continue;
    // A section's glyphs end where the next run starts, or at the end of all glyphs for the last
    // run.
    const size_t from = runs[r].first, to = r + 1 < runs.size() ? runs[r + 1].first : g.size();
    if (!leaveRedacted) {
      appendText(g, looks, from, to, Escape::None, properties);
      continue;
    }
    std::vector<uint16_t> units;
    // Takes the units straight from the glyphs without looking at redaction, and skips kinds other
    // than characters and breaks.
    for (size_t i = from; i < to; ++i)
      if (g.kind(i) == GlyphKind::Char || g.kind(i) == GlyphKind::Break) units.push_back(g.unit(i));
    properties += utf8(units.data(), units.size());
  }
  KeptInfo kept;
  kept.title = scrub(model, title);
  const std::pair<const char*, std::string*> wanted[] = {
      {"Author: ", &kept.author}, {"Subject: ", &kept.subject}, {"Keywords: ", &kept.keywords}};
  size_t at = 0;
  while (at < properties.size()) {
    // Without a further newline, find gives npos and the minimum turns it into the end of the
    // text, so the last line counts too.
    size_t end = std::min(properties.find('\n', at), properties.size());
    std::string_view line(properties.data() + at, end - at);
    // "Subject: Lease" sets the subject to "Lease". The first line with a value wins; a prefix
    // with nothing after it leaves the field open for a later line.
    for (const auto& [name, value] : wanted)
      if (value->empty() && line.substr(0, std::strlen(name)) == name)
        *value = std::string(line.substr(std::strlen(name)));
    at = end + 1;
  }
  if (!leaveRedacted)
    for (const auto& [name, value] : wanted) *value = scrub(model, *value);
  return kept;
}

cairo_surface_t* createPdfSurface(std::ostream& out, double width, double height,
                                  const KeptInfo& kept) {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(writeTo, &out, width, height);
  const std::pair<cairo_pdf_metadata_t, const std::string*> fields[] = {
      {CAIRO_PDF_METADATA_TITLE, &kept.title},
      {CAIRO_PDF_METADATA_AUTHOR, &kept.author},
      {CAIRO_PDF_METADATA_SUBJECT, &kept.subject},
      {CAIRO_PDF_METADATA_KEYWORDS, &kept.keywords}};
  for (const auto& [field, value] : fields)
    if (!value->empty()) cairo_pdf_surface_set_metadata(surface, field, value->c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "anno-export");
  // The seconds are written as UTC, so the local time zone does not alter the file: 86400 gives
  // 1970-01-02T00:00:00Z.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    time_t t = static_cast<time_t>(std::strtoll(epoch, nullptr, 10));
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, date);
  }
  return surface;
}

bool finishPdfSurface(cairo_surface_t* surface, std::string& error) {
  // Finishing sends the remaining output through writeTo, so the status is read only after it, and
  // before the surface is released.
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
  // With a width set, pango would wrap a long text onto more lines; ellipsizing cuts it instead.
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

void stampSheet(cairo_t* cr, const PangoFontDescription* font, double width, double height,
                const PdfOptions& options, uint64_t* bates) {
  // On a sheet 595 by 842 the line stands at y 806 and each half is 241.5 wide: the footer runs
  // from 56 to 297.5, where the number starts, so the two cannot overlap.
  double y = height - kSheetMargin + kFooterGap, half = (width - 2 * kSheetMargin) / 2;
  if (!options.footer.empty())
    drawSmallText(cr, font, options.footer, kSheetMargin, y, 0.3, 0.3, 0.3, half);
  if (options.bates) {
    char number[32];
    // Prints the current number, then advances the caller's counter: prefix "ACME" and 7 give
    // "ACME000007" and leave 8. Numbers over six digits print in full.
    std::snprintf(number, sizeof number, "%06llu", static_cast<unsigned long long>((*bates)++));
    drawSmallText(cr, font, options.batesPrefix + number, width / 2, y, 0, 0, 0, half);
  }
}

void drawMarkedArea(cairo_t* cr, const PangoFontDescription* small, const ExportModel& model,
                    const AnnoInfo& area, double x, double y, double w, double h) {
  const ANNOAREARECORD& r = area.record->area;
  if (area.type == ANTYPE_AREAHILITE) {
    uint32_t fill = r.fill.backColor;
    // An opacity of zero or less counts as not given and becomes 0.35, so the fill still shows and
    // does not hide what lies under it.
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
  // The maximum keeps the text width from going negative on a stamp narrower than 4 points.
  drawSmallText(cr, small, name, x + 2, y + 2, 0.2, 0.2, 0.6, std::max(0.0, w - 4));
}

// Slots without a label are left out, and labelOf turns a missing slot into "".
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
