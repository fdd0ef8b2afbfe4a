// The output formats by name and by file extension, and the input formats
// the engine reads by name, for the command line, the manifest and the
// names of batch outputs.
#ifndef ANNO_EXPORT_FORMAT_NAME_H
#define ANNO_EXPORT_FORMAT_NAME_H

#include <string>

#include "export_job.h"

namespace annoexport {

// The format called `name` (html, text, trace, json, pdf); false for another.
bool parseFormat(const std::string& name, Format& format);
// The extension of a file of `format`: ".html", ".txt", ".trace", ".json",
// ".pdf".
const char* formatExtension(Format format);
// The format an output file's name asks for by its extension (in any
// case; .htm too); html when it has none. False for an extension of no
// format written.
bool formatOfName(const std::string& path, Format& format);
// The extensions formatOfName knows, ".html, .htm, ...", for messages.
std::string formatExtensions();

// True when the engine has a reader called `name` (--as).
bool readableFormat(const std::string& name);
// The readers' names, "text, fixture, html, ...", for messages.
std::string readableFormats();

}  // namespace annoexport

#endif  // ANNO_EXPORT_FORMAT_NAME_H
