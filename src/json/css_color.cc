// CSS colour values: hexadecimal forms, rgb()/rgba(), hsl()/hsla() and the
// colour names of cssNamedColors.
#include <cstdio>
#include <cstring>
#include <string>

#include "json/css_numbers.h"
#include "json/global_maps.h"
#include "json/jpo_style.h"

namespace anno {

namespace {

// Turns a CSS colour string into a packed 32-bit colour and an optional opacity. colorFromCSS
// strips spaces, picks a form by prefix and has it fill a local Rgba that is packed at the end,
// while a colour name returns its table value directly. The rgba test must precede the rgb test,
// which would also match it.
bool startsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

struct Rgba {
  int red = 0, green = 0, blue = 0;
  double alpha = 1.0;
};

bool parseHex(const std::string& text, Rgba* c) {
  unsigned r = 0, g = 0, b = 0;
  if (text.size() == 4) {
    if (std::sscanf(text.c_str(), "#%1x%1x%1x", &r, &g, &b) < 3) return false;
    // Multiplying by 17 doubles the hex digit: #f80 reads as 15, 8, 0 and becomes 255, 136, 0.
    r *= 17;
    g *= 17;
    b *= 17;
  } else if (std::sscanf(text.c_str(), "#%2x%2x%2x", &r, &g, &b) < 3) {
    return false;
  }
  c->red = static_cast<int>(r);
  c->green = static_cast<int>(g);
  c->blue = static_cast<int>(b);
  return true;
}

bool parseHsl(const std::string& text, Rgba* c) {
  double hue = 0, saturation = 0, lightness = 0;
  if (startsWith(text, "hsla")) {
    if (std::sscanf(text.c_str(), "hsla(%lf,%lf%%,%lf%%,%lf", &hue, &saturation, &lightness,
                    &c->alpha) < 4)
      return false;
  } else if (std::sscanf(text.c_str(), "hsl(%lf,%lf%%,%lf%%", &hue, &saturation, &lightness) < 3) {
    return false;
  }
  const double h = hue / 360, s = saturation / 100, l = lightness / 100;
  if (s == 0) {
    c->red = c->green = c->blue = truncToInt32(l * 255);
    return true;
  }
  // q is the largest channel value and p the smallest: hsl(120,100%,25%) gives q 0.5 and p 0, so
  // green becomes 127 and blue 0.
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  c->red = JPOStyle::hueToRGB(p, q, h + 1.0 / 3.0);
  c->green = JPOStyle::hueToRGB(p, q, h);
  c->blue = JPOStyle::hueToRGB(p, q, h - 1.0 / 3.0);
  return true;
}

}  // namespace

bool JPOStyle::colorFromCSS(const char* css, unsigned* color, double* alpha) {
  if (css == nullptr || color == nullptr) return false;
  std::string text;
  // The scan formats hold no spaces, so "rgb(1 , 2 , 3)" would otherwise fail at its first comma.
  for (const char* p = css; *p; ++p)
    if (*p != ' ') text += *p;

  Rgba c;
  if (startsWith(text, "#")) {
    if (!parseHex(text, &c)) return false;
  } else if (startsWith(text, "rgba")) {
    if (std::sscanf(text.c_str(), "rgba(%d,%d,%d,%lf", &c.red, &c.green, &c.blue, &c.alpha) < 4)
      return false;
  } else if (startsWith(text, "rgb")) {
    if (std::sscanf(text.c_str(), "rgb(%d,%d,%d", &c.red, &c.green, &c.blue) < 3) return false;
  } else if (startsWith(text, "hsl")) {
    if (!parseHsl(text, &c)) return false;
  } else {
    for (char& ch : text)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    const int named = g_cssColorMap->get(text.c_str());
    if (named == -1) return false;
    *color = static_cast<unsigned>(named);
    if (alpha != nullptr) *alpha = 1.0;
    return true;
  }
  // The top byte holds transparency, not opacity: alpha 1 gives 0, alpha 0.5 gives 127. Red is the
  // lowest byte, so opaque 255, 136, 0 packs to 0x000088FF.
  if (alpha != nullptr) *alpha = c.alpha;
  *color = lowByteOfTrunc((1 - c.alpha) * 255) << 24 | (static_cast<unsigned>(c.red) & 0xFF) |
           (static_cast<unsigned>(c.green) & 0xFF) << 8 |
           (static_cast<unsigned>(c.blue) & 0xFF) << 16;
  return true;
}

// For a hue of 0 to 360 the callers' shift by a third needs at most one wrap. The channel climbs
// from p to q in the first sixth of the turn, holds q until one half and is back at p by two
// thirds.
int JPOStyle::hueToRGB(double p, double q, double t) {
  if (t < 0)
    t += 1;
  else if (t > 1)
    t -= 1;
  double v;
  if (t < 1.0 / 6.0)
    v = p + (q - p) * 6 * t;
  else if (t < 1.0 / 2.0)
    v = q;
  else if (t < 2.0 / 3.0)
    v = p + (q - p) * (2.0 / 3.0 - t) * 6;
  else
    v = p;
  return truncToInt32(v * 255);
}

nuk::IntegerTrie& JPOStyle::getColorMap() {
  static nuk::IntegerTrie trie(-1, nuk::KeyStringMap::lettersAndNumbers);
  static bool filled = false;
  if (!filled) {
    for (const ANCSSNAMEDCOLOR& row : cssNamedColors)
      trie.put(row.name, static_cast<int>(row.color));
    filled = true;
  }
  return trie;
}

}  // namespace anno
