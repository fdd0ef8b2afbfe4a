// UTF8Encoder: UTF-16 units to UTF-8 bytes, bounded by the output size.
#include "anno/nuk/utf8_encoder.h"

namespace nuk {

namespace {

// The code point at in[i] and the units it takes; lone surrogates -> U+FFFD.
inline uint32_t codePointAt(const uint16_t* in, int inLength, int i, int* units) {
  uint32_t u = in[i];
  *units = 1;
  if (u >= 0xD800 && u <= 0xDBFF) {
    if (i + 1 < inLength && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      *units = 2;
      return 0x10000 + ((u - 0xD800) << 10) + (in[i + 1] - 0xDC00);
    }
    return 0xFFFD;
  }
  if (u >= 0xDC00 && u <= 0xDFFF) return 0xFFFD;
  return u;
}

inline int bytesFor(uint32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

}  // namespace

int UTF8Encoder::encode(char* out, int outSize, const uint16_t* in, int inLength) {
  if (!out || outSize <= 0 || !in || inLength <= 0) return 0;
  int o = 0;
  for (int i = 0; i < inLength;) {
    int units;
    uint32_t cp = codePointAt(in, inLength, i, &units);
    int n = bytesFor(cp);
    if (n > outSize - o) break;  // never a partial sequence
    switch (n) {
      case 1:
        out[o++] = static_cast<char>(cp);
        break;
      case 2:
        out[o++] = static_cast<char>(0xC0 | (cp >> 6));
        out[o++] = static_cast<char>(0x80 | (cp & 0x3F));
        break;
      case 3:
        out[o++] = static_cast<char>(0xE0 | (cp >> 12));
        out[o++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[o++] = static_cast<char>(0x80 | (cp & 0x3F));
        break;
      default:
        out[o++] = static_cast<char>(0xF0 | (cp >> 18));
        out[o++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out[o++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[o++] = static_cast<char>(0x80 | (cp & 0x3F));
        break;
    }
    i += units;
  }
  return o;
}

int UTF8Encoder::encodedLength(const uint16_t* in, int inLength) {
  if (!in || inLength <= 0) return 0;
  long long total = 0;
  for (int i = 0; i < inLength;) {
    int units;
    total += bytesFor(codePointAt(in, inLength, i, &units));
    i += units;
  }
  return total > 0x7fffffff ? 0x7fffffff : static_cast<int>(total);
}

}  // namespace nuk
