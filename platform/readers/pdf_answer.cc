// parsePdfAnswer: one record a line, fields split at single spaces and
// unescaped (\xHH; a lone "-" is the empty field), every count and number
// checked before it is used.
#include "pdf_answer.h"

#include <charconv>
#include <cmath>

namespace readers {

namespace {

constexpr int kMaxPages = 1000000;
constexpr double kMaxCoordinate = 1e7;  // points; far beyond any page

// Reads one record from left to right; each call consumes one field, so callers must ask for
// fields in the order the record has them. It holds a view, so the answer's bytes must outlive it.
class LineParser {
 public:
  LineParser(std::string_view line, size_t number) : rest_(line), number_(number) {}

  // Being noreturn, it lets hiddenNamed and afterNamed end without a return value.
  [[noreturn]] void fail(const std::string& what) const {
    throw PdfAnswerError("line " + std::to_string(number_) + ": " + what);
  }
  // A space just consumed promises another field, so "end " with a trailing space is not at its
  // end although nothing is left to read.
  bool atEnd() const { return !started_ ? rest_.empty() : rest_.empty() && !pendingSpace_; }

  // The next field as written (escaped).
  std::string_view raw() {
    // With "a b", the first call returns "a" and notes the space, the second returns "b" with no
    // space after it, and a third fails here.
    if (started_) {
      if (!pendingSpace_) fail("missing field");
    }
    started_ = true;
    size_t space = rest_.find(' ');
    std::string_view field = rest_.substr(0, space);
    if (space == std::string_view::npos) {
      rest_ = {};
      pendingSpace_ = false;
    } else {
      rest_.remove_prefix(space + 1);
      pendingSpace_ = true;
    }
    // Also catches an empty line and a trailing space, which both yield a field of no characters.
    if (field.empty()) fail("empty field (two spaces)");
    return field;
  }

  // The next field unescaped.
  std::string text() {
    std::string_view field = raw();
    // Tested before unescaping, so a text that is really one hyphen has to arrive as \x2d (2 * 16
    // + 13 = 45). The result is plain bytes: parseWord and the refused and prop branches check the
    // UTF-8 themselves.
    if (field == "-") return std::string();
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
      if (field[i] != '\\') {
        out += field[i];
        continue;
      }
      if (i + 3 >= field.size() || field[i + 1] != 'x') fail("bad escape");
      int high = hexDigit(field[i + 2]), low = hexDigit(field[i + 3]);
      if (high < 0 || low < 0) fail("bad escape");
      out += static_cast<char>(high * 16 + low);
      i += 3;
    }
    return out;
  }

  double number() {
    std::string_view field = raw();
    double value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops at the first character it can't use, so "12x" is caught by comparing the
    // end. It also accepts "inf" and "nan", which isfinite turns away.
    if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(value) ||
        std::fabs(value) > kMaxCoordinate) {
      fail("bad number \"" + std::string(field.substr(0, 40)) + "\"");
    }
    return value;
  }

  int count(int max) {
    std::string_view field = raw();
    int value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // A number too large for int is reported through ec, so it is refused rather than wrapped.
    if (ec != std::errc() || end != field.data() + field.size() || value < 0 || value > max) {
      fail("bad count \"" + std::string(field.substr(0, 40)) + "\"");
    }
    return value;
  }

  PdfBox box() {
    PdfBox box;
    box.left = number();
    box.top = number();
    box.right = number();
    box.bottom = number();
    return box;
  }

  void done() {
    if (!atEnd()) fail("unexpected field after the record");
  }

 private:
  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::string_view rest_;
  size_t number_;
  bool started_ = false;
  // True when the last field read was followed by a space, so that one more field must come.
  bool pendingSpace_ = false;
};

// UTF-8 to UTF-16; false for ill-formed input. `units` gets, for each code
// point, how many UTF-16 units it took.
bool toUtf16(const std::string& utf8, std::u16string* out, std::vector<int>* units) {
  // On false, the outputs may already hold the code points before the bad one, so callers must
  // discard them.
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    unsigned c = *p++;
    int more = 0;
    unsigned min = 0;
    if (c >= 0xF0 && c <= 0xF4) {
      more = 3, min = 0x10000, c &= 0x07;
    } else if (c >= 0xE0 && c <= 0xEF) {
      // The lowest value allowed for each length refuses overlong forms: E0 80 80 decodes to 0,
      // below 0x800. Lead bytes C0 and C1 could only begin such forms and match no branch but the
      // refusing one.
      more = 2, min = 0x800, c &= 0x0F;
    } else if (c >= 0xC2 && c <= 0xDF) {
      more = 1, min = 0x80, c &= 0x1F;
    } else if (c >= 0x80) {
      return false;
    }
    for (; more > 0; --more) {
      if (p == end || (*p & 0xC0) != 0x80) return false;
      c = (c << 6) | (*p++ & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c >= 0x10000) {
      // For U+1F600 the rest is 0xF600: the upper bits give 0xD83D, the lower ten 0xDE00.
      c -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
      units->push_back(2);
    } else {
      out->push_back(static_cast<char16_t>(c));
      units->push_back(1);
    }
  }
  return true;
}

PdfHidden hiddenNamed(const LineParser& line, std::string_view name) {
  if (name == "visible") return PdfHidden::kVisible;
  if (name == "invisible") return PdfHidden::kInvisible;
  if (name == "colour") return PdfHidden::kColour;
  if (name == "covered") return PdfHidden::kCovered;
  if (name == "outside") return PdfHidden::kOutside;
  if (name == "layer") return PdfHidden::kLayer;
  if (name == "unplaced") return PdfHidden::kUnplaced;
  line.fail("unknown visibility \"" + std::string(name.substr(0, 40)) + "\"");
}

PdfAfter afterNamed(const LineParser& line, std::string_view name) {
  if (name == "none") return PdfAfter::kNone;
  if (name == "space") return PdfAfter::kSpace;
  if (name == "line") return PdfAfter::kLine;
  if (name == "block") return PdfAfter::kBlock;
  line.fail("unknown word end \"" + std::string(name.substr(0, 40)) + "\"");
}

// Fields are visibility, word end, text, then four numbers for each code point of the text. The
// number of boxes isn't written in the record; it follows from the decoded text, and done()
// refuses a surplus.
PdfWord parseWord(LineParser& line) {
  PdfWord word;
  word.hidden = hiddenNamed(line, line.raw());
  word.after = afterNamed(line, line.raw());
  std::string utf8 = line.text();
  std::vector<int> units;
  if (utf8.empty()) line.fail("a word without text");
  if (!toUtf16(utf8, &word.text, &units)) line.fail("ill-formed UTF-8 in a word");
  word.boxes.reserve(word.text.size());
  for (int taken : units) {
    PdfBox box = line.box();
    // A code point of two UTF-16 units has one box in the record, repeated here so that boxes and
    // text keep the same length and share indexes. A letter followed by U+1F600 brings two boxes
    // and ends with three.
    word.boxes.insert(word.boxes.end(), static_cast<size_t>(taken), box);
  }
  line.done();
  return word;
}

bool validUtf8(const std::string& text) {
  std::u16string ignored;
  std::vector<int> units;
  return toUtf16(text, &ignored, &units);
}

}  // namespace

// Scans loosely instead of parsing, so it also works on an answer parsePdfAnswer refuses. "page "
// counts only at the start of a line, and a number that is unreadable or not positive leaves the
// earlier result standing.
int lastPageOf(std::string_view answer) {
  int last = 0;
  size_t at = 0;
  while ((at = answer.find("page ", at)) != std::string_view::npos) {
    if (at == 0 || answer[at - 1] == '\n') {
      int value = 0;
      const char* begin = answer.data() + at + 5;
      auto [end, ec] = std::from_chars(begin, answer.data() + answer.size(), value);
      if (ec == std::errc() && end != begin && value > 0) last = value;
    }
    at += 5;
  }
  return last;
}

// Takes one line at a time: a header first, then pages in order, with each word, image, scan and
// ocr record going to the latest page. Whether the answer is complete is judged after the loop,
// when the whole input has been read.
PdfAnswer parsePdfAnswer(std::string_view answer) {
  PdfAnswer result;
  size_t lineNumber = 0;
  int declaredPages = -1;
  bool ended = false;
  while (!answer.empty()) {
    size_t newline = answer.find('\n');
    // Without its newline a last line can't be trusted: "page 12" cut to "page 1" would still
    // parse.
    if (newline == std::string_view::npos) {
      throw PdfAnswerError("line " + std::to_string(lineNumber + 1) + ": cut short");
    }
    LineParser line(answer.substr(0, newline), ++lineNumber);
    answer.remove_prefix(newline + 1);
    if (ended) line.fail("a record after \"end\"");
    std::string_view kind = line.raw();
    // Handled before the header check, so a refusal may stand without a header.
    if (kind == "refused") {
      result.refusal = line.text();
      // A non-empty refusal is what marks the answer as refused, so a reason that is blank or
      // ill-formed gets a substitute.
      if (result.refusal.empty() || !validUtf8(result.refusal))
        result.refusal = "(no reason given)";
      line.done();
      continue;
    }
    if (kind == "end") {
      line.done();
      ended = true;
      continue;
    }
    // Whatever else comes first must be the header; later branches rely on declaredPages being
    // set.
    if (declaredPages < 0) {
      if (kind != "anno-pdf") line.fail("not an answer of anno-pdf");
      if (line.raw() != "1") line.fail("an answer of another version");
      declaredPages = line.count(kMaxPages);
      line.done();
      continue;
    }
    if (kind == "page") {
      int number = line.count(kMaxPages);
      // Numbers must run 1, 2, 3 without gaps, so page n sits at index n - 1. After two pages only
      // "page 3" passes, and only if at least three were declared.
      if (number != static_cast<int>(result.pages.size()) + 1 || number > declaredPages) {
        line.fail("page " + std::to_string(number) + " out of order");
      }
      PdfPage page;
      page.number = number;
      page.width = line.number();
      page.height = line.number();
      if (page.width < 0 || page.height < 0) line.fail("a negative page size");
      line.done();
      result.pages.push_back(std::move(page));
      continue;
    }
    // Comes before the check for an open page, so properties may precede the first page.
    if (kind == "prop") {
      PdfProperty property;
      property.kind = line.text();
      property.page = line.count(kMaxPages);
      property.name = line.text();
      property.value = line.text();
      line.done();
      if (!validUtf8(property.name) || !validUtf8(property.value) || !validUtf8(property.kind)) {
        line.fail("ill-formed UTF-8 in a property");
      }
      result.properties.push_back(std::move(property));
      continue;
    }
    if (result.pages.empty())
      line.fail("\"" + std::string(kind.substr(0, 20)) + "\" before any page");
    // The reference lasts for this record only; adding a page later may move the vector's
    // elements.
    PdfPage& page = result.pages.back();
    if (kind == "word") {
      page.words.push_back(parseWord(line));
    } else if (kind == "image") {
      page.images.push_back(line.box());
      line.done();
    } else if (kind == "scan") {
      line.done();
      page.scan = true;
    } else if (kind == "ocr") {
      page.ocrLang = line.text();
      // An empty language would mean that the words were not read by OCR, so a mark is kept in its
      // place.
      if (page.ocrLang.empty()) page.ocrLang = "?";
      line.done();
    } else {
      line.fail("unknown record \"" + std::string(kind.substr(0, 20)) + "\"");
    }
  }
  // Returned ahead of the completeness checks: a refused answer needs no header, "end" or full set
  // of pages.
  if (!result.refusal.empty()) return result;
  if (declaredPages < 0) throw PdfAnswerError("an empty answer");
  // A cut exactly between two lines leaves every line whole, so only the absence of "end" shows
  // it.
  if (!ended)
    throw PdfAnswerError("line " + std::to_string(lineNumber) + ": cut short (no \"end\")");
  // As the pages came in unbroken order, an equal count proves that each declared page is there.
  if (static_cast<int>(result.pages.size()) != declaredPages) {
    throw PdfAnswerError("the answer holds " + std::to_string(result.pages.size()) + " of " +
                         std::to_string(declaredPages) + " pages");
  }
  return result;
}

}  // namespace readers
