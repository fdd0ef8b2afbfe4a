#include "reader_text.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace annofind {
namespace {

bool isSurrogatePair(const std::vector<uint16_t>& text, size_t at) {
  return at + 1 < text.size() && U16_IS_LEAD(text[at]) && U16_IS_TRAIL(text[at + 1]);
}

// What a detector reads for `c`, or `c` itself.
UChar32 detectorForm(UChar32 c) {
  if (u_charType(c) == U_DECIMAL_DIGIT_NUMBER) return '0' + u_charDigitValue(c);
  if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFEE0;  // full-width ASCII
  if (u_charType(c) == U_SPACE_SEPARATOR) return ' ';
  switch (c) {
    case 0x2010:  // hyphen
    case 0x2011:  // non-breaking hyphen
    case 0x2012:  // figure dash
    case 0x2013:  // en dash
    case 0x2212:  // minus sign
    case 0xFE63:  // small hyphen-minus
      return '-';
    default:
      return c;
  }
}

}  // namespace

bool unseen(uint32_t c) {
  return c == 0 || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

ReaderText::ReaderText(const std::vector<uint16_t>& stored, Fold fold)
    : stored_(stored), units_(stored.size()) {
  // Never longer than the stored text: a character keeps its units or
  // loses some.
  size_t n = 0;
  auto put = [&](uint16_t unit, size_t from) {
    if (shifts_.empty() || from - shifts_.back().stored != n - shifts_.back().at)
      shifts_.push_back({n, from});
    units_[n++] = unit;
  };
  for (size_t at = 0; at < stored.size();) {
    const size_t from = at;
    UChar32 c = stored[at++];
    if (c > 0 && c < 0x80) {  // shown, and its own detector form
      put(static_cast<uint16_t>(c), from);
      continue;
    }
    if (U16_IS_LEAD(c) && at < stored.size() && U16_IS_TRAIL(stored[at]))
      c = U16_GET_SUPPLEMENTARY(c, stored[at++]);
    if (unseen(static_cast<uint32_t>(c))) continue;
    if (fold == Fold::Detectors) c = detectorForm(c);
    if (U_IS_BMP(c)) {
      put(static_cast<uint16_t>(c), from);
    } else {
      put(U16_LEAD(c), from);
      put(U16_TRAIL(c), from + 1);
    }
  }
  units_.resize(n);
}

size_t ReaderText::origin(size_t at) const {
  auto after = std::upper_bound(shifts_.begin(), shifts_.end(), at,
                                [](size_t a, const Shift& s) { return a < s.at; });
  const Shift& s = *(after - 1);
  return s.stored + (at - s.at);
}

Hit ReaderText::stored(Hit hit) const {
  // A unit folded from a surrogate pair ends after both halves.
  const size_t last = origin(hit.end - 1);
  const bool pair = isSurrogatePair(stored_, last) && !U16_IS_LEAD(units_[hit.end - 1]);
  return {origin(hit.start), last + (pair ? 2 : 1)};
}

}  // namespace annofind
