// The packages' fixed parts, written as a word processor writes them.
#include "office_documents.h"

#include "zip_writer.h"

namespace anno_test {

// Starts with a space, as does each declaration in it, so it can follow a root element's name
// directly. Every prefix that a caller's markup uses must be declared here or in that markup, or a
// namespace-aware parser rejects the part.
const char kWordNamespaces[] =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")"
    R"( xmlns:v="urn:schemas-microsoft-com:vml")"
    R"( xmlns:o="urn:schemas-microsoft-com:office:office")"
    R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")"
    R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")";

// Used on the roots of content.xml, styles.xml and meta.xml alike. The manifest prefix is absent
// because kManifest declares its own.
const char kOdfNamespaces[] =
    R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
    R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
    R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
    R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
    R"( xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")"
    R"( xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0")"
    R"( xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0")"
    R"( xmlns:xlink="http://www.w3.org/1999/xlink")"
    R"( xmlns:dc="http://purl.org/dc/elements/1.1/")"
    R"( xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0")";

namespace {

// Adds the entries in the order given, which odtOf() relies on to have its mimetype entry first.
std::string zipOf(const ZipEntries& entries) {
  test_zip::ZipWriter zip;
  for (const auto& [name, content] : entries) zip.add(name, content);
  return zip.finish();
}

// XML allows nothing before the declaration, so it is joined to the front of each part. The
// mimetype entry is plain text and goes without it.
const char kXmlDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// Only the main document has a type of its own. Any other .xml part a caller adds falls under the
// default, application/xml.
const char kContentTypes[] =
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(</Types>)";

// The first relationship leads a reader to word/document.xml, so its target must match the entry
// name in docxOf(). The two docProps parts are present only when a caller passes them in parts.
const char kPackageRelationships[] =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>)"
    R"(</Relationships>)";

// The media type of "/" has to agree with the content of the mimetype entry, and the paths with
// the entry names in odtOf().
const char kManifest[] =
    R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">)"
    R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>)"
    R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
    R"(<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>)"
    R"(<manifest:file-entry manifest:full-path="meta.xml" manifest:media-type="text/xml"/>)"
    R"(</manifest:manifest>)";

}  // namespace

// The root is written into both the opening and the closing tag, so it must be a bare prefixed
// name without attributes. The inner markup is inserted as it stands, with no escaping. For
// example, "w:hdr" with "<w:p/>" gives a header element that holds one empty paragraph.
std::string wordPart(const std::string& root, const std::string& inner) {
  return std::string(kXmlDeclaration) + "<" + root + kWordNamespaces + ">" + inner + "</" + root +
         ">";
}

// The body goes inside w:body, and relationships must be complete Relationship elements, since
// only their container is supplied. An rId used in the body needs its counterpart there.
std::string docxOf(const std::string& body, const std::string& relationships,
                   const ZipEntries& parts) {
  ZipEntries entries = {
      {"[Content_Types].xml", std::string(kXmlDeclaration) + kContentTypes},
      {"_rels/.rels", std::string(kXmlDeclaration) + kPackageRelationships},
      {"word/document.xml", wordPart("w:document", "<w:body>" + body + "</w:body>")},
      {"word/_rels/document.xml.rels",
       std::string(kXmlDeclaration) +
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
           relationships + "</Relationships>"},
  };
  // The caller's parts follow the four fixed ones and do not replace them.
  entries.insert(entries.end(), parts.begin(), parts.end());
  return zipOf(entries);
}

std::string odtOf(const std::string& text, const std::string& automaticStyles,
                  const std::string& styles, const std::string& meta) {
  // A std::string on the left lets the character arrays below be joined with +, which two arrays
  // alone do not allow.
  const std::string head = std::string(kXmlDeclaration);
  // The OpenDocument package format wants mimetype as the first entry, so its place in this list
  // matters. The text and automaticStyles land inside their wrappers in content.xml, and meta
  // inside office:meta. The styles argument goes directly under the root of styles.xml, so it must
  // bring its own office:styles or similar element.
  return zipOf({
      {"mimetype", "application/vnd.oasis.opendocument.text"},
      {"META-INF/manifest.xml", head + kManifest},
      {"content.xml", head + "<office:document-content" + kOdfNamespaces +
                          R"( office:version="1.2"><office:automatic-styles>)" + automaticStyles +
                          "</office:automatic-styles><office:body><office:text>" + text +
                          "</office:text></office:body></office:document-content>"},
      {"styles.xml", head + "<office:document-styles" + kOdfNamespaces +
                         R"( office:version="1.2">)" + styles + "</office:document-styles>"},
      {"meta.xml", head + "<office:document-meta" + kOdfNamespaces +
                       R"( office:version="1.2"><office:meta>)" + meta +
                       "</office:meta></office:document-meta>"},
  });
}

}  // namespace anno_test
