#include "reader_text.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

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

ReaderText::ReaderText(const std::vector<uint16_t>& stored, Fold fold) : stored_(stored) {
  units_.reserve(stored.size());
  origin_.reserve(stored.size());
  for (size_t at = 0; at < stored.size();) {
    const size_t from = at;
    UChar32 c = stored[at++];
    if (U16_IS_LEAD(c) && at < stored.size() && U16_IS_TRAIL(stored[at]))
      c = U16_GET_SUPPLEMENTARY(c, stored[at++]);
    if (c == 0 || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) continue;
    if (fold == Fold::Detectors) c = detectorForm(c);
    if (U_IS_BMP(c)) {
      units_.push_back(static_cast<uint16_t>(c));
      origin_.push_back(from);
    } else {
      units_.push_back(U16_LEAD(c));
      units_.push_back(U16_TRAIL(c));
      origin_.push_back(from);
      origin_.push_back(from + 1);
    }
  }
}

Hit ReaderText::stored(Hit hit) const {
  // A unit folded from a surrogate pair ends after both halves.
  const size_t last = origin_[hit.end - 1];
  const bool pair = isSurrogatePair(stored_, last) && !U16_IS_LEAD(units_[hit.end - 1]);
  return {origin_[hit.start], last + (pair ? 2 : 1)};
}

}  // namespace annofind
