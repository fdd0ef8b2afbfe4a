// UTF-8 decoding with maximal-subpart replacement (see utf8_decode.h).
#include "utf8_decode.h"

#include "anno/nuk/utf8_decoder.h"

namespace nuk {
namespace internal {

namespace {

// For a lead byte: number of continuation bytes and the range allowed for
// the first of them (the later ones are always 80..BF). need < 0: invalid.
struct Lead {
  int need;
  unsigned char lo, hi;
};

inline Lead leadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return {2, 0x80, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};  // excludes surrogates
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};  // up to U+10FFFF
  return {-1, 0, 0};
}

// Reads one sequence at in[0..length): sets *cp (0xFFFD when ill-formed)
// and returns the bytes consumed (>= 1); *ok tells whether it was valid.
inline int readSequence(const unsigned char* in, size_t length, uint32_t* cp, bool* ok) {
  unsigned char b = in[0];
  if (b < 0x80) {
    *cp = b;
    *ok = true;
    return 1;
  }
  Lead lead = leadOf(b);
  if (lead.need < 0) {
    *cp = 0xFFFD;
    *ok = false;
    return 1;
  }
  uint32_t value = b & (0x3F >> lead.need);
  size_t i = 1;
  for (int k = 0; k < lead.need; ++k, ++i) {
    unsigned char lo = k == 0 ? lead.lo : 0x80, hi = k == 0 ? lead.hi : 0xBF;
    if (i >= length || in[i] < lo || in[i] > hi) {
      *cp = 0xFFFD;  // the maximal subpart read so far is replaced
      *ok = false;
      return static_cast<int>(i);
    }
    value = (value << 6) | (in[i] & 0x3F);
  }
  *cp = value;
  *ok = true;
  return static_cast<int>(i);
}

}  // namespace

int decodeUTF8(const unsigned char* in, size_t length, uint16_t* out) {
  uint16_t* o = out;
  size_t i = 0;
  while (i < length) {
    if (in[i] < 0x80) {
      *o++ = in[i++];
      continue;
    }
    uint32_t cp;
    bool ok;
    i += static_cast<size_t>(readSequence(in + i, length - i, &cp, &ok));
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *o++ = static_cast<uint16_t>(0xD800 + (cp >> 10));
      *o++ = static_cast<uint16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *o++ = static_cast<uint16_t>(cp);
    }
  }
  return static_cast<int>(o - out);
}

int validUTF8SequenceLength(const unsigned char* in, size_t length) {
  if (length == 0) return 0;
  uint32_t cp;
  bool ok;
  int n = readSequence(in, length, &cp, &ok);
  return ok ? n : 0;
}

}  // namespace internal

size_t UTF8Decoder::decodeStrict(const char* utf8, size_t length, std::vector<uint16_t>* out) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(utf8);
  for (size_t i = 0; i < length;) {
    uint32_t cp;
    bool ok;
    const int n = internal::readSequence(in + i, length - i, &cp, &ok);
    if (!ok) return i;
    if (out != nullptr) {
      if (cp >= 0x10000) {
        cp -= 0x10000;
        out->push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
        out->push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
      } else {
        out->push_back(static_cast<uint16_t>(cp));
      }
    }
    i += static_cast<size_t>(n);
  }
  return length;
}

}  // namespace nuk
