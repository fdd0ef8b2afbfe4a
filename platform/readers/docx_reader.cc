// The DOCX reader: the package's main document part (found through the
// package relationships), then the parts it relates to that hold text of
// their own (headers, footers, footnotes, endnotes, comments), each a
// section of its own, and the core, extended and custom properties.
#include <string>
#include <string_view>

#include "docx_package.h"
#include "docx_story.h"
#include "formats.h"
#include "package_properties.h"
#include "text_flow.h"
#include "zip_package.h"

namespace readers {

namespace {

struct StoryKind {
  std::string_view relationship;  // the last segment of its relationship type
  uint32_t section;
};

// In the order the document shows them.
constexpr StoryKind kStories[] = {
    {"header", ENGINE_SECTION_HEADER},     {"footer", ENGINE_SECTION_FOOTER},
    {"footnotes", ENGINE_SECTION_NOTES},   {"endnotes", ENGINE_SECTION_NOTES},
    {"comments", ENGINE_SECTION_COMMENTS},
};

constexpr std::string_view kPropertyParts[][2] = {
    {"core-properties", "docProps/core.xml"},
    {"extended-properties", "docProps/app.xml"},
    {"custom-properties", "docProps/custom.xml"},
};

// The target of the package relationship of `kind`, or `fallback`.
std::string targetOf(const Relationships& relationships, std::string_view kind,
                     std::string_view fallback) {
  for (const Relationship& rel : relationships.all()) {
    if (rel.kind == kind && !rel.external) return rel.target;
  }
  return std::string(fallback);
}

}  // namespace

void readDocx(const Source& source, DocumentBuilder& builder) {
  ZipPackage package(source.bytes);
  Relationships root("", package.readIfPresent("_rels/.rels"));
  const std::string main = targetOf(root, "officeDocument", "word/document.xml");
  if (!package.has(main)) throw LoadError(main + ": missing: the package holds no document");
  const std::string mainXml = package.read(main);
  Relationships related(main, package.readIfPresent(Relationships::partOf(main)));
  const std::string stylesPart = targetOf(related, "styles", "word/styles.xml");
  DocxStyles styles(stylesPart, package.readIfPresent(stylesPart));

  BuilderSink sink(builder);
  sink.section(ENGINE_SECTION_BODY);
  TextFlow body(sink, ENGINE_SECTION_BODY);
  readDocxStory(main, mainXml, related, styles, body);

  for (const StoryKind& kind : kStories) {
    for (const Relationship& rel : related.all()) {
      if (rel.kind != kind.relationship || rel.external || !package.has(rel.target)) continue;
      Relationships own(rel.target, package.readIfPresent(Relationships::partOf(rel.target)));
      TextFlow story(sink, kind.section);
      story.section(kind.section);
      readDocxStory(rel.target, package.read(rel.target), own, styles, story);
    }
  }

  for (const auto& [kind, fallback] : kPropertyParts) {
    const std::string part = targetOf(root, kind, fallback);
    const std::string xml = package.readIfPresent(part);
    if (!xml.empty()) readPackageProperties(part, xml, builder);
  }
}

}  // namespace readers
