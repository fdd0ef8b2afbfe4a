// CSS lengths and the "border" shorthand. The words of a value are read
// into buffers sized from the value itself, so no value can overrun them.
#include <cstdio>
#include <cstring>
#include <vector>

#include "json/css_numbers.h"
#include "json/jpo_style.h"

namespace anno {

namespace {

// Twips per unit; a missing or unknown unit counts the number as twips.
double twipsPer(const char* unit) {
  if (std::strcmp(unit, "in") == 0) return 1440;
  if (std::strcmp(unit, "cm") == 0) return 1440 / 2.54;
  if (std::strcmp(unit, "mm") == 0) return 1440 / 25.4;
  if (std::strcmp(unit, "pt") == 0) return 20;
  if (std::strcmp(unit, "pc") == 0) return 240;
  if (std::strcmp(unit, "px") == 0) return 15;
  return 1;
}

// Room for any word of `value`, with its terminator.
std::vector<char> wordBuffer(const nuk::String& value) {
  return std::vector<char>(static_cast<size_t>(value.length()) + 1, '\0');
}

}  // namespace

int32_t JPOStyle::parseCSSWidth(const nuk::String& value) {
  std::vector<char> unit = wordBuffer(value);
  double number = 0.0;
  const int read = std::sscanf(value.chars(), "%lf%s", &number, unit.data());
  if (read < 1) number = 0.0;
  if (read < 2) unit[0] = '\0';
  return truncToInt32(number * twipsPer(unit.data()));
}

bool JPOStyle::parseBorder(const nuk::String& value) {
  std::vector<char> width = wordBuffer(value);
  std::vector<char> lineStyle = wordBuffer(value);
  std::vector<char> colorText = wordBuffer(value);
  if (std::sscanf(value.chars(), "%s %s %[^\t\n]", width.data(), lineStyle.data(),
                  colorText.data()) < 3)
    return false;
  const int32_t w = parseCSSWidth(nuk::String(width.data()));
  unsigned color = 0;
  if (!colorFromCSS(colorText.data(), &color, nullptr)) return false;
  borderTopWidth = borderLeftWidth = borderBottomWidth = borderRightWidth = w;
  borderTopColor = borderLeftColor = borderBottomColor = borderRightColor = color;
  return true;
}

}  // namespace anno
