// SPDX-License-Identifier: GPL-3.0-or-later
// AnswerWriter: the records of the helper's answer, escaped as
// docs/pdf-helper.md describes.
#include "answer_writer.h"

#include <poppler/UTF.h>
#include <poppler/goo/gmem.h>

#include <charconv>
#include <cmath>

namespace anno_pdf {

namespace {

// Surrogates and values above 0x10FFFF are replaced first, so the branches see only code points
// UTF-8 can encode. For example, 0xE9 takes the two-byte branch: 0xC0 | 3 gives C3 and 0x80 | 0x29
// gives A9.
void appendUtf8(std::string& out, unsigned c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string utf8Of(const std::vector<unsigned>& codePoints) {
  std::string out;
  for (unsigned c : codePoints) appendUtf8(out, c);
  return out;
}

std::string utf8OfTextString(const std::string& pdfText) {
  // TextStringToUCS4 allocates the array and leaves it to the caller, so it is copied into the
  // vector and then released with gfree, the match of poppler's allocator.
  Unicode* ucs4 = nullptr;
  int length = TextStringToUCS4(pdfText, &ucs4);
  std::vector<unsigned> codePoints(ucs4, ucs4 + (length > 0 ? length : 0));
  gfree(ucs4);
  return utf8Of(codePoints);
}

void AnswerWriter::field(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  line_ += ' ';
  // A lone "-" stands for empty text, since an empty field would leave two spaces in a row and
  // shift the fields after it. Text that really is "-" is written as \x2d to keep the two apart.
  if (text.empty() || text == "-") {
    line_ += text.empty() ? "-" : "\\x2d";
    return;
  }
  // The byte has to be unsigned: bytes from 0x80 up then compare as large values and pass through,
  // which keeps UTF-8 sequences whole. The backslash is escaped too, so that an escape can be told
  // from text: "a b" becomes a\x20b.
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7F || c == '\\') {
      line_ += "\\x";
      line_ += kHex[c >> 4];
      line_ += kHex[c & 0xF];
    } else {
      line_ += static_cast<char>(c);
    }
  }
}

void AnswerWriter::number(double value) {
  // Hundredths, written by hand: printf's %.2f was half of the helper's time.
  if (!std::isfinite(value) || std::fabs(value) > 1e12) value = 0;
  // The bound of 1e12 above keeps the product near 1e14, well inside long long, and the whole part
  // within 13 digits of the buffer below.
  long long hundredths = std::llround(value * 100);
  line_ += ' ';
  // The sign is written apart because the whole part can be zero: -0.5 is -50 hundredths and comes
  // out as -0.50. A value that rounds to zero, such as -0.004, gets no sign.
  if (hundredths < 0) {
    line_ += '-';
    hundredths = -hundredths;
  }
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, hundredths / 100).ptr;
  line_.append(digits, end);
  line_ += '.';
  // The two decimals are split off the hundredths: 7256 gives 72, then 56 / 10 = 5, then 6.
  line_ += static_cast<char>('0' + hundredths % 100 / 10);
  line_ += static_cast<char>('0' + hundredths % 10);
}

void AnswerWriter::box(const Box& box) {
  number(box.x0);
  number(box.y0);
  number(box.x1);
  number(box.y1);
}

void AnswerWriter::header(int pages) {
  line_ = "anno-pdf 1 " + std::to_string(pages) + '\n';
  std::fputs(line_.c_str(), out_);
}

// Each record is built afresh in line_, whose storage is reused from call to call, and goes out in
// one fputs.
void AnswerWriter::page(int number_, double width, double height) {
  line_ = "page " + std::to_string(number_);
  number(width);
  number(height);
  line_ += '\n';
  std::fputs(line_.c_str(), out_);
}

void AnswerWriter::word(const char* reason, const char* after, const std::vector<unsigned>& text,
                        const std::vector<Box>& boxes) {
  // `reason` and `after` are written without escaping, so callers must pass words that hold no
  // space or line break; only the text goes through field().
  line_ = "word ";
  line_ += reason;
  line_ += ' ';
  line_ += after;
  field(utf8Of(text));
  for (const Box& box : boxes) this->box(box);
  line_ += '\n';
  std::fputs(line_.c_str(), out_);
}

void AnswerWriter::image(const Box& box) {
  line_ = "image";
  this->box(box);
  line_ += '\n';
  std::fputs(line_.c_str(), out_);
}

void AnswerWriter::scan() { std::fputs("scan\n", out_); }

void AnswerWriter::ocr(const std::string& lang) {
  line_ = "ocr";
  field(lang);
  line_ += '\n';
  std::fputs(line_.c_str(), out_);
}

void AnswerWriter::property(const char* kind, int page_, const std::string& name,
                            const std::string& value) {
  line_ = "prop ";
  line_ += kind;
  line_ += ' ' + std::to_string(page_);
  field(name);
  field(value);
  line_ += '\n';
  std::fputs(line_.c_str(), out_);
}

void AnswerWriter::refused(const std::string& message) {
  line_ = "refused";
  field(message);
  line_ += '\n';
  std::fputs(line_.c_str(), out_);
}

// The flush brings out errors of the buffered writes, so failed() is conclusive only after this
// call.
void AnswerWriter::end() {
  std::fputs("end\n", out_);
  std::fflush(out_);
}

}  // namespace anno_pdf
