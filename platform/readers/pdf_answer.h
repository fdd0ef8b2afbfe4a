// The answer of the PDF helper program (anno-pdf, docs/pdf-helper.md) as
// data: its pages with their sizes, words with a box per UTF-16 unit and
// why a viewer hides them, images, scans, and the properties. The parser
// trusts nothing of its input: whatever the helper wrote, even when cut
// short or garbled, it either gives a well-formed answer or a PdfAnswerError
// naming the line.
#ifndef READERS_PDF_ANSWER_H
#define READERS_PDF_ANSWER_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace readers {

class PdfAnswerError : public std::runtime_error {
 public:
  explicit PdfAnswerError(const std::string& message) : std::runtime_error(message) {}
};

struct PdfBox {
  double left = 0, top = 0, right = 0, bottom = 0;  // points from the page's top left
};

// Why a viewer does not show a word; kVisible: it does.
enum class PdfHidden : uint8_t {
  kVisible,
  kInvisible,  // render mode 3 or 7, or painted transparent (an OCR layer)
  kColour,     // in the colour of what lies beneath it
  kCovered,    // an opaque rectangle or image drawn over it
  kOutside,    // outside the crop box
  kLayer,      // in an optional-content group (a layer) a viewer hides at first
  kUnplaced,   // drawn, but left out of the reading order
};

// What follows a word in reading order.
enum class PdfAfter : uint8_t { kNone, kSpace, kLine, kBlock };

struct PdfWord {
  PdfHidden hidden = PdfHidden::kVisible;
  PdfAfter after = PdfAfter::kNone;
  std::u16string text;
  std::vector<PdfBox> boxes;  // one per UTF-16 unit of text
};

struct PdfPage {
  int number = 0;  // 1-based
  double width = 0, height = 0;
  std::vector<PdfWord> words;
  std::vector<PdfBox> images;
  bool scan = false;    // no text layer and an image over it
  std::string ocrLang;  // non-empty: the words were read by OCR
};

struct PdfProperty {
  std::string kind;  // info, xmp, outline, note, link, field
  int page = 0;      // 0: the document's
  std::string name;
  std::string value;  // UTF-8
};

struct PdfAnswer {
  std::vector<PdfPage> pages;
  std::vector<PdfProperty> properties;
  std::string refusal;  // non-empty: the helper refused the PDF, saying why
};

// The pages that an answer cut short had reached: the number of the last
// page record seen, 0 before any. Never throws.
int lastPageOf(std::string_view answer);

// REQUIRES: `answer` the whole of the helper's standard output. Throws
// PdfAnswerError ("line N: ...") when it is not a complete answer.
PdfAnswer parsePdfAnswer(std::string_view answer);

}  // namespace readers

#endif  // READERS_PDF_ANSWER_H
