#include "diagnostics.h"

#include <cstdio>
#include <cstring>

namespace annoexport {
namespace {

// Whether `message` begins with the place of what it is about, as the
// module writes it ("element 3 ... at line 4, column 3: ", "line 2, column 5: ").
bool givesPlace(const std::string& message) {
  return message.compare(0, 8, "element ") == 0 || message.compare(0, 5, "line ") == 0;
}

// The element and its place from the start of a module's line.
void readPlace(const std::string& message, anno::Diagnostic& d) {
  unsigned element = 0, line = 0, column = 0;
  const char* text = message.c_str();
  if (std::sscanf(text, "element %u", &element) == 1) {
    d.element = element;
    const char* at = std::strstr(text, " at line ");
    const char* colon = std::strchr(text, ':');
    if (at != nullptr && (colon == nullptr || at < colon) &&
        std::sscanf(at, " at line %u, column %u", &line, &column) == 2) {
      d.line = line;
      d.column = column;
    }
  } else if (std::sscanf(text, "line %u, column %u", &line, &column) == 2) {
    d.line = line;
    d.column = column;
  }
}

}  // namespace

std::string namedMessage(const std::string& source, const std::string& message) {
  if (source.empty() || message.compare(0, source.size() + 1, source + ":") == 0) return message;
  return source + ": " + message;
}

std::string codeName(uint32_t code) {
  switch (code) {
    case ANERR_ALLOCFAILED:
      return "ANERR_ALLOCFAILED";
    case ANERR_BADPARAM:
      return "ANERR_BADPARAM";
    case ANERR_FAILED:
      return "ANERR_FAILED";
    case ANERR_NOTFOUND:
      return "ANERR_NOTFOUND";
    case ANERR_OUTOFRANGE:
      return "ANERR_OUTOFRANGE";
    default:
      return "";
  }
}

anno::Diagnostic importDiagnostic(const std::string& source, uint32_t severity, const char* line) {
  anno::Diagnostic d;
  d.severity = severity == ANSEVERITY_NOTICE ? anno::Severity::Notice : anno::Severity::Warning;
  d.source = source;
  d.message = line;
  readPlace(d.message, d);
  return d;
}

anno::Diagnostic failureDiagnostic(const std::string& source, uint32_t code,
                                   const ANNOPARSEREPORT& report) {
  anno::Diagnostic d;
  d.source = source;
  d.code = code;
  d.codeName = codeName(code);
  if (report.message[0] == 0) {
    d.message = "import failed with code " + std::to_string(code);
    return d;
  }
  d.message = report.message;
  if (report.failedElement != 0xFFFFFFFFu) d.element = report.failedElement;
  d.line = report.line;
  d.column = report.column;
  return d;
}

}  // namespace annoexport

std::string anno::Diagnostic::text() const {
  std::string place;
  if (!annoexport::givesPlace(message)) {
    if (element >= 0) place = "element " + std::to_string(element);
    if (line != 0)
      place += (place.empty() ? "line " : ", line ") + std::to_string(line) +
               (column != 0 ? ", column " + std::to_string(column) : "");
    if (!place.empty()) place += ": ";
  }
  return annoexport::namedMessage(source, place + message);
}
