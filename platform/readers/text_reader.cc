// Plain text: one text item per line with its line break, sections
// separated by form feeds.
#include <vector>

#include "anno/nuk/utf8_decoder.h"
#include "formats.h"

namespace readers {

// Any source can be read as text; the name only makes it surer.
int bidText(std::string_view, std::string_view fileName) {
  return hasExtension(fileName, {".txt", ".text"}) ? kBidExtension : kBidFallback;
}

// Lines end after "\n", "\r\n" or a lone "\r"; a form feed ends its line
// and the section (a new page). Sections started because one ran out of
// ids are continuations of the page (DocumentBuilder). Character positions
// are the UTF-16 offsets into the text.
void readText(const Source& source, DocumentBuilder& builder) {
  const char* bytes = source.bytes.data();
  size_t size = source.bytes.size();
  // Line breaks are ASCII, never part of a longer sequence, so the lines are
  // cut from the bytes and decoded one at a time: the document holds the
  // only UTF-16 copy of the text.
  builder.startSection(0);
  std::vector<uint16_t> line;
  auto addLine = [&](size_t from, size_t to) {
    line.clear();
    nuk::UTF8Decoder::decodeStrict(bytes + from, to - from, &line);
    builder.addText(line.data(), line.size(), false, engine::kNone);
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
}

}  // namespace readers
