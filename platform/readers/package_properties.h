// The document properties of an office package, into the properties
// section: docProps/core.xml, docProps/app.xml and docProps/custom.xml of a
// DOCX, meta.xml of an ODT. Names are where they hide, so every property
// that holds words is read, custom ones included.
#ifndef READERS_PACKAGE_PROPERTIES_H
#define READERS_PACKAGE_PROPERTIES_H

#include <string_view>

#include "anno/engine_builder.h"

namespace readers {

// Reads the properties of one part (any of the four) into `builder`.
// Throws LoadError naming the part when it is malformed XML.
void readPackageProperties(std::string_view part, std::string_view xml,
                           engine::DocumentBuilder& builder);

}  // namespace readers

#endif  // READERS_PACKAGE_PROPERTIES_H
