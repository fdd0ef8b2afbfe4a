// Comma-separated values as RFC 4180 defines them: records end with CRLF
// (or LF), fields are separated by commas, a field in double quotes may
// hold commas, quotes (doubled) and line breaks. Each field is one text
// item, followed by a tab or, for the last field of a record, by the line
// break, so that row r, column c of a table (counted from 1, as cell
// ranges count) is the c-th item of the r-th line. Anything else is
// refused with its line and column: a strict reader loses nothing by
// guessing.
#include <string>

#include "formats.h"

namespace readers {

namespace {

class CsvReader {
 public:
  CsvReader(std::string_view text, DocumentBuilder& builder) : text_(text), builder_(builder) {}
  void read();

 private:
  [[noreturn]] void refuse(size_t at, const char* what) const;
  // Ends the field in `field_` with `terminator`.
  void endField(char terminator) {
    field_ += terminator;
    builder_.addText(field_, false);
    field_.clear();
  }
  // The field starting at `at`, quoted; returns where it ends.
  size_t quoted(size_t at);

  std::string_view text_;
  DocumentBuilder& builder_;
  std::string field_;
  size_t line_ = 1;       // of the byte being read
  size_t lineStart_ = 0;  // its offset
};

void CsvReader::refuse(size_t at, const char* what) const {
  // Columns count characters: UTF-8 continuation bytes are not counted.
  uint32_t column = 1;
  for (size_t i = lineStart_; i < at; ++i) {
    if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
  }
  throw LoadError::at("", static_cast<uint32_t>(line_), column, what);
}

size_t CsvReader::quoted(size_t at) {
  size_t open = at;
  size_t openLine = line_, openLineStart = lineStart_;
  for (++at; at < text_.size(); ++at) {
    char c = text_[at];
    if (c == '"') {
      if (at + 1 < text_.size() && text_[at + 1] == '"') {
        field_ += '"';
        ++at;
        continue;
      }
      return at + 1;
    }
    field_ += c;
    if (c == '\n') {
      ++line_;
      lineStart_ = at + 1;
    }
  }
  line_ = openLine;
  lineStart_ = openLineStart;
  refuse(open, "a quoted field is not closed (it opens here)");
}

void CsvReader::read() {
  builder_.startSection(ENGINE_SECTION_BODY);
  size_t at = 0;
  while (at < text_.size()) {
    // A field: quoted, or up to the next comma or line break.
    if (text_[at] == '"') {
      at = quoted(at);
    } else {
      while (at < text_.size() && text_[at] != ',' && text_[at] != '\n' && text_[at] != '\r') {
        if (text_[at] == '"') refuse(at, "a double quote inside a field that is not quoted");
        field_ += text_[at++];
      }
    }
    if (at == text_.size()) {
      endField('\n');
      break;
    }
    char c = text_[at];
    if (c == ',') {
      endField('\t');
      ++at;
      // A comma that ends the text leaves one more, empty field.
      if (at == text_.size()) endField('\n');
    } else if (c == '\n' || (c == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n')) {
      endField('\n');
      at += c == '\r' ? 2 : 1;
      ++line_;
      lineStart_ = at;
    } else {
      refuse(at, c == '\r' ? "a carriage return without its line feed"
                           : "a closing double quote is followed by text (quote it as \"\")");
    }
  }
}

}  // namespace

int bidCsv(std::string_view, std::string_view fileName) {
  return hasExtension(fileName, {".csv"}) ? kBidExtension : kNoBid;
}

void readCsv(const Source& source, DocumentBuilder& builder) {
  CsvReader(source.bytes, builder).read();
}

}  // namespace readers
