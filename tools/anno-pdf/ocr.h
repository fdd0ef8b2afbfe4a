// SPDX-License-Identifier: GPL-3.0-or-later
// OcrEngine: a page drawn to an image and read by Tesseract; the words it
// recognises become the page's text, with a box per character.
#ifndef ANNO_PDF_OCR_H
#define ANNO_PDF_OCR_H

#include <poppler/PDFDoc.h>

#include <memory>
#include <string>

#include "answer_writer.h"

namespace tesseract {
class TessBaseAPI;
}

namespace anno_pdf {

class OcrEngine {
 public:
  // Throws std::runtime_error when Tesseract has no data for `lang`.
  explicit OcrEngine(const std::string& lang);
  ~OcrEngine();

  const std::string& lang() const { return lang_; }
  // Writes the words of page `number`, in points from the crop box's top left.
  void readPage(PDFDoc& doc, int number, AnswerWriter& out);

 private:
  std::string lang_;
  std::unique_ptr<tesseract::TessBaseAPI> api_;
};

}  // namespace anno_pdf

#endif  // ANNO_PDF_OCR_H
