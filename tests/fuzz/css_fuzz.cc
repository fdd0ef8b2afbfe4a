// The CSS style parser on any zero-terminated text, with the single value
// parsers it is made of (colour, length, border shorthand).
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "json/jpo_style.h"
#include "json/json_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static uint64_t doc = [] {
    uint64_t d = 0;
    if (EngineOpenText("x\n", 2, &d) != 0 || ANInit(d, nullptr, nullptr, 0) != ANERR_OK)
      fuzz::finding("document set-up failed");
    return d;
  }();
  static anno::JSONAnnoParser parser(doc, "[]", 3);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const nuk::String css(text.c_str());
  anno::JPOStyle style(parser, doc, css);
  VTRANNOHILITESTYLE81 out{};
  style.makeHiliteStyle(1, &out);
  unsigned color = 0;
  double alpha = 0;  // as written: components and opacity are not clamped
  anno::JPOStyle::colorFromCSS(text.c_str(), &color, &alpha);
  anno::JPOStyle::parseCSSWidth(css);
  style.parseBorder(css);
  return 0;
}
