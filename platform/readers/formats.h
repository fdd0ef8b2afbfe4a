// The bid and read functions of every format, for the table of readers
// (reader_table.cc), which is the only place that puts them together.
#ifndef READERS_FORMATS_H
#define READERS_FORMATS_H

#include <string>
#include <string_view>

#include "reader.h"

namespace readers {

// Plain text: one text item per line, a form feed ends the section.
int bidText(std::string_view bytes, std::string_view fileName);
void readText(const Source& source, DocumentBuilder& builder);

// The engine's fixture format (docs/fixture-format.md).
int bidFixture(std::string_view bytes, std::string_view fileName);
void readFixture(const Source& source, DocumentBuilder& builder);

// HTML through an HTML5 parser (html_reader.h has the entry point for an
// HTML part of another format).
int bidHtml(std::string_view bytes, std::string_view fileName);
void readHtmlSource(const Source& source, DocumentBuilder& builder);
std::string htmlDeclaredEncoding(std::string_view bytes);

// CommonMark.
int bidMarkdown(std::string_view bytes, std::string_view fileName);
void readMarkdown(const Source& source, DocumentBuilder& builder);

// Comma-separated values, RFC 4180: one item per cell, a line per record.
int bidCsv(std::string_view bytes, std::string_view fileName);
void readCsv(const Source& source, DocumentBuilder& builder);

// Formats told apart by their signatures (format_signatures.cc), whether
// or not this build reads them.
int bidDocx(std::string_view bytes, std::string_view fileName);
int bidOdt(std::string_view bytes, std::string_view fileName);
int bidMail(std::string_view bytes, std::string_view fileName);
int bidPdf(std::string_view bytes, std::string_view fileName);

// PDF through the helper program anno-pdf (pdf_reader.cc, docs/pdf-helper.md).
void readPdf(const Source& source, DocumentBuilder& builder);
int bidWord97(std::string_view bytes, std::string_view fileName);

// The word-processing packages (libzip, libxml2) and mail (GMime).
void readDocx(const Source& source, DocumentBuilder& builder);
void readOdt(const Source& source, DocumentBuilder& builder);
void readMail(const Source& source, DocumentBuilder& builder);

}  // namespace readers

#endif  // READERS_FORMATS_H
