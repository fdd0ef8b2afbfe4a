// UTF-8 to UTF-16 with strict validation (RFC 3629).
#include "utf.h"

namespace engine {

namespace {

// The length of the sequence that lead byte `b` opens; 0 for a byte that
// cannot start one.
int sequenceLength(unsigned char b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// The allowed range of the second byte after lead byte `b`; it excludes
// overlong forms, surrogates and code points beyond U+10FFFF.
void secondByteRange(unsigned char b, unsigned char* lo, unsigned char* hi) {
  *lo = 0x80;
  *hi = 0xBF;
  if (b == 0xE0) *lo = 0xA0;
  if (b == 0xED) *hi = 0x9F;
  if (b == 0xF0) *lo = 0x90;
  if (b == 0xF4) *hi = 0x8F;
}

}  // namespace

size_t decodeUtf8(const char* utf8, size_t length, std::vector<uint16_t>* out) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
  size_t i = 0;
  while (i < length) {
    unsigned char b = s[i];
    int n = sequenceLength(b);
    if (n == 0 || length - i < static_cast<size_t>(n)) return i;
    uint32_t cp = b;
    if (n > 1) {
      unsigned char lo, hi;
      secondByteRange(b, &lo, &hi);
      if (s[i + 1] < lo || s[i + 1] > hi) return i;
      cp = b & (0x7F >> n);
      for (int k = 1; k < n; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) return i;
        cp = (cp << 6) | (s[i + k] & 0x3F);
      }
    }
    if (out != nullptr) {
      if (cp < 0x10000) {
        out->push_back(static_cast<uint16_t>(cp));
      } else {
        cp -= 0x10000;
        out->push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
        out->push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
      }
    }
    i += static_cast<size_t>(n);
  }
  return length;
}

}  // namespace engine
