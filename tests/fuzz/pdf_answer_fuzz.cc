// The parser of the PDF helper's answer on any bytes: it either refuses
// them with a PdfAnswerError or gives an answer that keeps its promises
// (pages numbered in order, a box for every UTF-16 unit of every word).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "pdf_answer.h"

namespace {

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "pdf_answer_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view answer(reinterpret_cast<const char*>(data), size);
  readers::lastPageOf(answer);
  readers::PdfAnswer parsed;
  try {
    parsed = readers::parsePdfAnswer(answer);
  } catch (const readers::PdfAnswerError&) {
    return 0;
  }
  for (size_t i = 0; i < parsed.pages.size(); ++i) {
    const readers::PdfPage& page = parsed.pages[i];
    if (page.number != static_cast<int>(i) + 1) finding("pages out of order");
    for (const readers::PdfWord& word : page.words) {
      if (word.text.empty()) finding("a word without text");
      if (word.boxes.size() != word.text.size()) finding("a word's boxes do not match its text");
    }
  }
  return 0;
}
