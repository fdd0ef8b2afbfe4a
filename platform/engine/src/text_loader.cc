// Plain text: validate, then cut the text into lines and pages.
#include "text_loader.h"

#include <string>
#include <vector>

#include "anno/nuk/utf8_decoder.h"
#include "document_builder.h"

namespace engine {

std::unique_ptr<Document> loadText(const char* utf8, size_t length) {
  size_t start = 0;
  if (length >= 3 && utf8[0] == '\xEF' && utf8[1] == '\xBB' && utf8[2] == '\xBF') {
    start = 3;
  }
  const char* bytes = utf8 + start;
  size_t size = length - start;
  size_t bad = nuk::UTF8Decoder::decodeStrict(bytes, size, nullptr);
  if (bad != size) {
    throw LoadError("invalid UTF-8 at byte offset " + std::to_string(bad + start));
  }

  // Line breaks are ASCII, never part of a longer sequence, so the lines are
  // cut from the bytes and decoded one at a time: the document holds the
  // only UTF-16 copy of the text.
  DocumentBuilder builder;
  builder.startSection(0);
  std::vector<uint16_t> line;
  auto addLine = [&](size_t from, size_t to) {
    line.clear();
    nuk::UTF8Decoder::decodeStrict(bytes + from, to - from, &line);
    builder.addText(line.data(), line.size(), false, kNone);
  };
  bool newPage = false;  // a form feed ended the section
  size_t lineStart = 0;
  for (size_t i = 0; i < size; ++i) {
    char c = bytes[i];
    bool crlf = c == '\r' && i + 1 < size && bytes[i + 1] == '\n';
    if (crlf || (c != '\n' && c != '\r' && c != '\f')) continue;
    if (newPage) builder.startSection(0);
    addLine(lineStart, i + 1);
    lineStart = i + 1;
    newPage = c == '\f';
  }
  if (lineStart < size) {
    if (newPage) builder.startSection(0);
    addLine(lineStart, size);
  }
  return builder.finish();
}

}  // namespace engine
