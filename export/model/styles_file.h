// The shared highlight style table of --styles: a JSON file of styles that
// every document of the run sees (annotations built from document tags
// refer to the style ids 4098 and 4100).
#ifndef ANNO_EXPORT_STYLES_FILE_H
#define ANNO_EXPORT_STYLES_FILE_H

#include <string>

#include "anno/anno.h"

namespace annoexport {

// Reads `path` into a new shared table (*table). On failure returns false
// with a message naming the place; *table is then null.
bool loadStyles(const std::string& path, HighlightStyleTable** table, std::string& error);

}  // namespace annoexport

#endif  // ANNO_EXPORT_STYLES_FILE_H
