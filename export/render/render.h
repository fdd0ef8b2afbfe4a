// The output formats of anno-export.
#ifndef ANNO_EXPORT_RENDER_H
#define ANNO_EXPORT_RENDER_H

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "export_model.h"

namespace annoexport {

// The document on a terminal: ANSI colours for highlights when `color`,
// plain markers otherwise; redacted characters as U+2588.
void renderText(const ExportModel& model, std::ostream& out, bool color);
// One standalone HTML page without external resources.
void renderHtml(const ExportModel& model, std::ostream& out, const std::string& title);
// The export as JSON (docs/export-format.md).
void renderJson(const ExportModel& model, std::ostream& out, const std::string& title);
// One line per reporting position (format in the README).
void renderTrace(const ExportModel& model, std::ostream& out);

struct PdfOptions {
  bool letter = false;      // US letter sheets; A4 otherwise
  bool bates = false;       // stamp every sheet with batesPrefix and a number
  std::string batesPrefix;  // e.g. "ACME"
  std::string footer;       // a line at the foot of every sheet, or none
  // A fault for the tests of the check after a write: the redacted
  // characters go into the text layer under their boxes.
  bool leaveRedactedText = false;
  // Another: the author, subject and keywords go into the metadata as the
  // source has them, redacted characters and all.
  bool leaveRedactedInfo = false;
  // The bytes of a PDF input (EngineSourceBytes), or empty: its own pages
  // are written instead of the reflowed text. With the password it was
  // opened with (null: none).
  std::string_view sourcePdf;
  const char* password = nullptr;
};
// The document reflowed onto PDF sheets. `bates` is the next Bates number,
// advanced by one a sheet. False with a message when cairo could not
// write.
bool renderPdf(const ExportModel& model, std::ostream& out, const std::string& title,
               const PdfOptions& options, uint64_t* bates, std::string& error);
// A PDF input's own pages (options.sourcePdf): each drawn by the PDF helper,
// the redactions burnt into its pixels and labelled, under an invisible text
// layer of the kept text at its places; the numbered notes follow the
// pages, and each note's number stands beside its box. As renderPdf
// otherwise.
bool renderPdfPages(const ExportModel& model, std::ostream& out, const std::string& title,
                    const PdfOptions& options, uint64_t* bates, std::string& error);

}  // namespace annoexport

#endif  // ANNO_EXPORT_RENDER_H
