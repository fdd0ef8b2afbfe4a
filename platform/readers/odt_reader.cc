// The ODT reader: styles.xml first (the common styles that content.xml's
// paragraphs inherit from, and the master pages' headers and footers),
// then content.xml, then meta.xml. The stories come out in the order of
// the DOCX reader's: the body, the headers and footers, the notes, the
// comments.
#include <string>

#include "formats.h"
#include "odt_story.h"
#include "package_properties.h"
#include "text_flow.h"
#include "zip_package.h"

namespace readers {

void readOdt(const Source& source, DocumentBuilder& builder) {
  ZipPackage package(source.bytes);
  if (!package.has("content.xml")) {
    throw LoadError("content.xml: missing: the package holds no document");
  }
  OdtStyleMap common;
  RecordedItems headers, notes, comments;
  const std::string styles = package.readIfPresent("styles.xml");
  if (!styles.empty()) readOdtStyles("styles.xml", styles, common, headers);

  BuilderSink sink(builder);
  sink.section(ENGINE_SECTION_BODY);
  readOdtContent("content.xml", package.read("content.xml"), common, sink, notes, comments);
  headers.replay(sink);
  notes.replay(sink);
  comments.replay(sink);

  const std::string meta = package.readIfPresent("meta.xml");
  if (!meta.empty()) readPackageProperties("meta.xml", meta, builder);
}

}  // namespace readers
