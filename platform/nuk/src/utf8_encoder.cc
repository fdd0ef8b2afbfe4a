// UTF8Encoder: UTF-16 units to UTF-8 bytes, bounded by the output size.
#include "anno/nuk/utf8_encoder.h"

namespace nuk {

namespace {

// The code point at in[i] and the units it takes; lone surrogates -> U+FFFD.
template <class Size>
inline uint32_t codePointAt(const uint16_t* in, Size inLength, Size i, int* units) {
  uint32_t u = in[i];
  *units = 1;
  if (u >= 0xD800 && u <= 0xDBFF) {
    if (i + 1 < inLength && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      *units = 2;
      // Each half carries ten bits. For D83D DE00 the high half gives 0xF400 and the low one
      // 0x200, which with 0x10000 makes U+1F600.
      return 0x10000 + ((u - 0xD800) << 10) + (in[i + 1] - 0xDC00);
    }
    // Only one unit is consumed, so whatever follows the lone surrogate is still read on its own.
    return 0xFFFD;
  }
  if (u >= 0xDC00 && u <= 0xDFFF) return 0xFFFD;
  return u;
}

inline int bytesFor(uint32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

// Writes the n = bytesFor(cp) bytes of cp at out.
inline void writeCodePoint(uint32_t cp, int n, char* out) {
  switch (n) {
    case 1:
      out[0] = static_cast<char>(cp);
      break;
    case 2:
      out[0] = static_cast<char>(0xC0 | (cp >> 6));
      out[1] = static_cast<char>(0x80 | (cp & 0x3F));
      break;
    case 3:
      // The lead byte takes the top four bits and the others six each: U+20AC becomes E2 82 AC.
      out[0] = static_cast<char>(0xE0 | (cp >> 12));
      out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[2] = static_cast<char>(0x80 | (cp & 0x3F));
      break;
    default:
      out[0] = static_cast<char>(0xF0 | (cp >> 18));
      out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[3] = static_cast<char>(0x80 | (cp & 0x3F));
      break;
  }
}

}  // namespace

// Returns the bytes written and adds no terminator. A result below encodedLength means the output
// was too small.
int UTF8Encoder::encode(char* out, int outSize, const uint16_t* in, int inLength) {
  if (!out || outSize <= 0 || !in || inLength <= 0) return 0;
  int o = 0;
  for (int i = 0; i < inLength;) {
    int units;
    uint32_t cp = codePointAt(in, inLength, i, &units);
    int n = bytesFor(cp);
    // With room for 5 bytes, an ASCII letter and two three-byte characters stop after 4.
    if (n > outSize - o) break;  // never a partial sequence
    writeCodePoint(cp, n, out + o);
    o += n;
    i += units;
  }
  return o;
}

int UTF8Encoder::encodedLength(const uint16_t* in, int inLength) {
  if (!in || inLength <= 0) return 0;
  // A unit can need three bytes, so the sum may pass the int range; it is then capped at
  // 0x7fffffff.
  long long total = 0;
  for (int i = 0; i < inLength;) {
    int units;
    total += bytesFor(codePointAt(in, inLength, i, &units));
    i += units;
  }
  return total > 0x7fffffff ? 0x7fffffff : static_cast<int>(total);
}

// Takes a size_t length and has no output limit, as the string grows as needed.
std::string UTF8Encoder::toUTF8(const uint16_t* in, size_t length) {
  std::string out;
  if (in == nullptr) return out;
  for (size_t i = 0; i < length;) {
    int units;
    appendCodePoint(&out, codePointAt(in, length, i, &units));
    i += static_cast<size_t>(units);
  }
  return out;
}

// Encodes cp as given; replacing lone surrogates is left to codePointAt.
void UTF8Encoder::appendCodePoint(std::string* out, uint32_t cp) {
  char bytes[4];
  const int n = bytesFor(cp);
  writeCodePoint(cp, n, bytes);
  out->append(bytes, static_cast<size_t>(n));
}

}  // namespace nuk
