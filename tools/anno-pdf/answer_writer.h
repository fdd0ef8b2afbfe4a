// SPDX-License-Identifier: GPL-3.0-or-later
// anno-pdf, the PDF reader program of anno (GPL-3.0-or-later, as it links
// poppler). The answer it writes on standard output: one record a line,
// fields separated by one space and escaped so that none holds a space or a
// line break (docs/pdf-helper.md).
#ifndef ANNO_PDF_ANSWER_WRITER_H
#define ANNO_PDF_ANSWER_WRITER_H

#include <cstdio>
#include <string>
#include <vector>

namespace anno_pdf {

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // points from the page's top left
};

// UTF-8 of code points (invalid ones become U+FFFD).
std::string utf8Of(const std::vector<unsigned>& codePoints);
// UTF-8 of a PDF text string (UTF-16BE with its mark, or PDFDocEncoding).
std::string utf8OfTextString(const std::string& pdfText);

class AnswerWriter {
 public:
  explicit AnswerWriter(std::FILE* out) : out_(out) {}

  void header(int pages);
  void page(int number, double width, double height);
  // One word: why it is hidden ("visible" when it is not), what follows it
  // ("space", "line", "block", "none"), its text and a box per code point.
  void word(const char* reason, const char* after, const std::vector<unsigned>& text,
            const std::vector<Box>& boxes);
  void image(const Box& box);
  void scan();
  void ocr(const std::string& lang);
  void property(const char* kind, int page, const std::string& name, const std::string& value);
  void refused(const std::string& message);
  void end();
  bool failed() const { return std::ferror(out_) != 0; }

 private:
  void field(const std::string& text);  // a space, then the escaped text
  void number(double value);            // a space, then the number
  void box(const Box& box);             // its four numbers

  std::FILE* out_;
  std::string line_;
};

}  // namespace anno_pdf

#endif  // ANNO_PDF_ANSWER_WRITER_H
