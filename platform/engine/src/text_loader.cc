// Plain text: decode, then cut the UTF-16 text into lines and pages.
#include "text_loader.h"

#include <string>
#include <vector>

#include "anno/nuk/utf8_decoder.h"
#include "document_builder.h"

namespace engine {

std::unique_ptr<Document> loadText(const char* utf8, size_t length) {
  size_t start = 0;
  if (length >= 3 && utf8[0] == '\xEF' && utf8[1] == '\xBB' &&
      utf8[2] == '\xBF') {
    start = 3;
  }
  std::vector<uint16_t> text;
  text.reserve(length - start);
  size_t bad = nuk::UTF8Decoder::decodeStrict(utf8 + start, length - start, &text);
  if (bad != length - start) {
    throw LoadError("invalid UTF-8 at byte offset " +
                    std::to_string(bad + start));
  }

  DocumentBuilder builder;
  builder.startSection(0);
  bool newPage = false;  // a form feed ended the section
  size_t lineStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    uint16_t c = text[i];
    bool crlf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (crlf || (c != '\n' && c != '\r' && c != '\f')) continue;
    if (newPage) builder.startSection(0);
    builder.addText(&text[lineStart], i + 1 - lineStart, false, kNone);
    lineStart = i + 1;
    newPage = c == '\f';
  }
  if (lineStart < text.size()) {
    if (newPage) builder.startSection(0);
    builder.addText(&text[lineStart], text.size() - lineStart, false, kNone);
  }
  return builder.finish();
}

}  // namespace engine
