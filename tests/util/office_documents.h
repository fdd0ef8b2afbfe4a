// Office documents made in tests from their XML: a DOCX around a body and
// an ODT around its text, each with the parts a word processor writes
// (content types, relationships, a manifest), plus any parts a test adds.
#ifndef ANNO_TESTS_UTIL_OFFICE_DOCUMENTS_H
#define ANNO_TESTS_UTIL_OFFICE_DOCUMENTS_H

#include <string>
#include <utility>
#include <vector>

namespace anno_test {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, content

// The namespace declarations a WordprocessingML part needs (w, r, wp, a,
// pic, v, o, mc, wps).
extern const char kWordNamespaces[];

// A DOCX whose word/document.xml holds `body` inside w:body; `relationships`
// are the Relationship elements of word/_rels/document.xml.rels; `parts`
// are added as they are (docProps/core.xml, word/styles.xml, headers, ...).
std::string docxOf(const std::string& body, const std::string& relationships = "",
                   const ZipEntries& parts = {});
// A WordprocessingML part: `root` (w:hdr, w:footnotes, ...) around `inner`.
std::string wordPart(const std::string& root, const std::string& inner);

// The namespace declarations an ODF part needs (office, style, text,
// table, draw, fo, svg, xlink, dc, meta).
extern const char kOdfNamespaces[];

// An ODT whose content.xml holds `automaticStyles` and, in office:text,
// `text`; `styles` goes into styles.xml (office:styles and
// office:master-styles elements), `meta` into meta.xml's office:meta.
std::string odtOf(const std::string& text, const std::string& automaticStyles = "",
                  const std::string& styles = "", const std::string& meta = "");

}  // namespace anno_test

#endif  // ANNO_TESTS_UTIL_OFFICE_DOCUMENTS_H
