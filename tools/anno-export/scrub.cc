// Scrubbing of redacted words, on code points so that case folding and word
// boundaries work beyond ASCII.
#include "scrub.h"

#include <cstdint>

#include "utf.h"

namespace annoexport {
namespace {

// Works on decoded code points that keep their byte positions: comparison uses the folded value,
// while output is cut from the original bytes and so keeps its case. addRedactedText splits
// covered text into words, and scrubWords later looks for them with the same decoding and the same
// notion of a word.
struct CodePoint {
  uint32_t folded;
  size_t offset, length;  // its bytes in the UTF-8 text
};

// Simple case folding for the letters names are written in.
uint32_t fold(uint32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  // Capitals are even here and their small letters odd, so 0x100 becomes 0x101. In the next ranges
  // it is the other way round.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
  if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && (c & 1))
    return c + 1;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

bool isWordChar(uint32_t c) {
  if (c < 0x80)
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return c != 0x2588 && !(c >= 0x2000 && c <= 0x206F) && c != 0xA0;
}

std::vector<CodePoint> decode(const std::string& s) {
  std::vector<CodePoint> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the string is taken byte by byte, so decoding does not read
    // past it.
    if (i + n > s.size()) n = 1;
    uint32_t c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back({fold(c), i, n});
    i += n;
  }
  return out;
}

}  // namespace

void addRedactedText(std::vector<std::string>& words, const std::string& text) {
  std::vector<CodePoint> cps = decode(text);
  size_t start = 0;
  // Runs one step past the end to flush the last word. "Ann B" adds "Ann" and, below, the whole
  // text, but not "B" alone.
  for (size_t i = 0; i <= cps.size(); ++i) {
    if (i < cps.size() && isWordChar(cps[i].folded)) continue;
    if (i - start >= 2)
      words.push_back(text.substr(cps[start].offset,
                                  cps[i - 1].offset + cps[i - 1].length - cps[start].offset));
    start = i + 1;
  }
  if (cps.size() >= 2) words.push_back(text);
}

std::string scrubWords(const std::vector<std::string>& words,
                       const std::string& text) {
  if (words.empty()) return text;
  std::vector<CodePoint> t = decode(text);
  // Matches are only marked here, so overlapping words are all found in the unchanged text.
  std::vector<bool> hide(t.size(), false);
  for (const std::string& word : words) {
    std::vector<CodePoint> w = decode(word);
    if (w.empty() || w.size() > t.size()) continue;
    for (size_t at = 0; at + w.size() <= t.size(); ++at) {
      size_t k = 0;
      while (k < w.size() && t[at + k].folded == w[k].folded) ++k;
      if (k < w.size()) continue;
      // Ann is hidden in "Ann's" but not in "Anna".
      bool startsWord = at == 0 || !isWordChar(t[at - 1].folded);
      bool endsWord = at + k == t.size() || !isWordChar(t[at + k].folded);
      if (!startsWord || !endsWord) continue;
      for (size_t j = 0; j < k; ++j) hide[at + j] = true;
    }
  }
  std::string out;
  for (size_t i = 0; i < t.size(); ++i)
    out += hide[i] ? std::string("\xE2\x96\x88") : text.substr(t[i].offset, t[i].length);
  return out;
}

}  // namespace annoexport
