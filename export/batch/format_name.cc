// One table of the formats' names and extensions.
#include "format_name.h"

#include <cctype>

#include "anno/engine.h"

namespace annoexport {
namespace {

// Lookups take the first row that fits. The .htm row has no name, so parseFormat and
// formatExtension pass over it: html is written as .html, while formatOfName accepts both.
const struct {
  const char* name;  // null: an extension read only
  const char* ext;
  Format format;
} kFormats[] = {{"html", ".html", Format::Html}, {nullptr, ".htm", Format::Html},
                {"text", ".txt", Format::Text},  {"trace", ".trace", Format::Trace},
                {"json", ".json", Format::Json}, {"pdf", ".pdf", Format::Pdf}};

}  // namespace

bool parseFormat(const std::string& name, Format& format) {
  for (const auto& f : kFormats)
    if (f.name != nullptr && name == f.name) {
      format = f.format;
      return true;
    }
  return false;
}

const char* formatExtension(Format format) {
  for (const auto& f : kFormats)
    if (f.name != nullptr && f.format == format) return f.ext;
  return "";
}

bool formatOfName(const std::string& path, Format& format) {
  // Searching for the slash as well keeps a dot in a folder's name from counting: in out.d/report
  // the slash is found last, so the extension is empty and the answer is html. A trailing dot
  // gives the extension ".", which matches no row.
  size_t dot = path.find_last_of("./");
  std::string ext = dot == std::string::npos || path[dot] == '/' ? "" : path.substr(dot);
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  format = Format::Html;
  if (ext.empty()) return true;
  for (const auto& f : kFormats)
    if (ext == f.ext) {
      format = f.format;
      return true;
    }
  return false;
}

std::string formatExtensions() {
  std::string list;
  for (const auto& f : kFormats) list += (list.empty() ? "" : ", ") + std::string(f.ext);
  return list;
}

bool readableFormat(const std::string& name) {
  // A null name ends the list of the engine's readers.
  for (uint32_t i = 0; const char* reader = EngineReaderName(i); ++i)
    if (name == reader) return true;
  return false;
}

std::string readableFormats() {
  std::string list;
  for (uint32_t i = 0; const char* name = EngineReaderName(i); ++i)
    list += (i > 0 ? ", " : "") + std::string(name);
  return list;
}

}  // namespace annoexport
