// SPDX-License-Identifier: GPL-3.0-or-later
// OcrEngine: poppler's Splash renderer draws the page at 300 dpi, Tesseract
// reads it symbol by symbol.
#include "ocr.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <stdexcept>
#include <vector>

#include "page_raster.h"

namespace anno_pdf {

namespace {

// At this resolution a pixel is 72 / 300 = 0.24 points, so an edge at pixel 1250 is reported at
// 300 points.
constexpr double kDpi = 300;

std::vector<unsigned> codePointsOf(const char* utf8) {
  std::vector<unsigned> out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    unsigned c = *p++;
    // The lead byte tells how many continuation bytes follow, and the mask keeps its payload bits:
    // E2 82 AC starts as 2 with two to come and ends as 0x20AC.
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    // Stops at the first byte that is not a continuation byte. The closing zero is such a byte, so
    // a cut-off sequence does not read past the string.
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    out.push_back(c);
  }
  return out;
}

}  // namespace

OcrEngine::OcrEngine(const std::string& lang) : lang_(lang), api_(new tesseract::TessBaseAPI) {
  if (api_->Init(nullptr, lang.c_str()) != 0) {
    throw std::runtime_error("no OCR data for language \"" + lang + "\" (install tesseract-ocr-" +
                             lang + ")");
  }
}

// Defined here, where TessBaseAPI is a complete type; the header only declares it, which is not
// enough for unique_ptr to delete it.
OcrEngine::~OcrEngine() { api_->End(); }

void OcrEngine::readPage(PDFDoc& doc, int number, AnswerWriter& out) {
  std::unique_ptr<SplashBitmap> bitmap = drawPage(doc, number, kDpi, true);
  if (bitmap == nullptr || bitmap->getWidth() <= 0 || bitmap->getHeight() <= 0) return;
  // Three bytes a pixel, as drawPage renders RGB8. The row size is passed because rows may be
  // padded. Tesseract is given the bitmap's own pixels, so the bitmap stays alive until the
  // function ends.
  api_->SetImage(bitmap->getDataPtr(), bitmap->getWidth(), bitmap->getHeight(), 3,
                 bitmap->getRowSize());
  api_->SetSourceResolution(static_cast<int>(kDpi));
  if (api_->Recognize(nullptr) != 0) return;
  std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
  if (!it) return;
  const double scale = 72.0 / kDpi;
  std::vector<unsigned> text;
  std::vector<Box> boxes;
  const auto kSymbol = tesseract::RIL_SYMBOL;
  do {
    // In a do-while loop `continue` still evaluates the condition, so the iterator moves on.
    if (it->Empty(kSymbol)) continue;
    if (it->IsAtBeginningOf(tesseract::RIL_WORD)) {
      text.clear();
      boxes.clear();
    }
    std::unique_ptr<char[]> symbol(it->GetUTF8Text(kSymbol));
    int left, top, right, bottom;
    if (symbol && it->BoundingBox(kSymbol, &left, &top, &right, &bottom)) {
      Box box{left * scale, top * scale, right * scale, bottom * scale};
      // A symbol may decode to several code points, a base letter with a combining mark for
      // instance; each gets the symbol's box, so text and boxes stay equally long.
      for (unsigned c : codePointsOf(symbol.get())) {
        text.push_back(c);
        boxes.push_back(box);
      }
    }
    if (it->IsAtFinalElement(tesseract::RIL_WORD, kSymbol) && !text.empty()) {
      // The widest break wins: the last symbol of a paragraph also ends its line, so "line" is
      // left for lines inside a paragraph.
      const char* after = !it->IsAtFinalElement(tesseract::RIL_TEXTLINE, kSymbol) ? "space"
                          : it->IsAtFinalElement(tesseract::RIL_PARA, kSymbol)    ? "block"
                                                                                  : "line";
      out.word("visible", after, text, boxes);
      text.clear();
      boxes.clear();
    }
  } while (it->Next(kSymbol));
}

}  // namespace anno_pdf
