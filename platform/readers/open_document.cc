// readDocument: the path every source takes into the builder.
#include "open_document.h"

#include <string>

#include "reader_table.h"

namespace readers {

namespace {

const Reader& chooseReader(const OpenRequest& request, std::string_view bytes) {
  if (request.format.empty()) return bestReader(bytes, request.name);
  const Reader* named = readerNamed(request.format);
  if (named == nullptr) {
    throw UnknownName("unknown format '" + std::string(request.format) + "'; this build reads " +
                      readableFormats());
  }
  return *named;
}

// A declared encoding to convert from: none for UTF-8 and for a name ICU
// does not know (the text is then read as UTF-8, and refused if it is not).
std::string declaredOrNone(const std::string& declared) {
  if (declared.empty() || equalsNoCase(declared, "utf-8") || equalsNoCase(declared, "utf8")) {
    return "";
  }
  return isKnownEncoding(declared.c_str()) ? declared : "";
}

}  // namespace

void readDocument(const OpenRequest& request, DocumentBuilder& builder) {
  std::string decoded;  // the source as UTF-8, when it was not
  bool converted = false;
  std::string_view bytes = request.bytes;
  size_t markLength = 0;
  const char* mark = byteOrderMark(bytes, &markLength);
  // Text in UTF-16 says so: decoded before the bids, which read UTF-8.
  if (request.encoding.empty() && mark != nullptr && std::string_view(mark) != "UTF-8") {
    decoded = toUtf8(bytes.substr(markLength), mark, markLength);
    bytes = decoded;
    converted = true;
  }
  const Reader& reader = chooseReader(request, bytes);
  if (reader.read == nullptr) {
    throw LoadError(std::string(reader.what) + "; this build reads " + readableFormats());
  }
  if (reader.text && !converted) {
    std::string encoding(request.encoding);
    if (encoding.empty() && mark == nullptr && reader.declaredEncoding != nullptr) {
      encoding = declaredOrNone(reader.declaredEncoding(bytes));
    }
    if (!encoding.empty()) {
      decoded = toUtf8(bytes, encoding.c_str(), 0);
      bytes = decoded;
      if (byteOrderMark(bytes, &markLength) != nullptr) bytes.remove_prefix(markLength);
    } else {
      size_t skip = mark != nullptr ? markLength : 0;
      checkUtf8(bytes.substr(skip), skip, request.suggestEncoding);
      bytes.remove_prefix(skip);
    }
  }
  reader.read(Source{bytes, request.name}, builder);
}

}  // namespace readers
