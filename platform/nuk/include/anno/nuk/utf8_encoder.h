// UTF8Encoder: UTF-16 to UTF-8.
#ifndef NUK_UTF8_ENCODER_H_
#define NUK_UTF8_ENCODER_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "anno/nuk/config.h"

namespace nuk {

class NUK_API UTF8Encoder {
 public:
  // Encodes `inLength` UTF-16 units of `in` as UTF-8 into `out` and returns
  // the number of bytes written. Surrogate pairs are combined; a lone
  // surrogate becomes U+FFFD (EF BF BD). Writes at most `outSize` bytes and
  // never a partial sequence: it stops before the first character that does
  // not fit. Writes no terminator. Null `out`, or outSize <= 0, writes
  // nothing and returns 0; null `in` or inLength <= 0 also returns 0.
  static int encode(char* out, int outSize, const uint16_t* in, int inLength);
  // The number of bytes encode() would write with unlimited room.
  static int encodedLength(const uint16_t* in, int inLength);
  // `length` UTF-16 units as UTF-8, encoded as encode() does (zero units
  // included); null `in` gives "".
  static std::string toUTF8(const uint16_t* in, size_t length);
  // Appends the UTF-8 bytes of one code point to *out, as given (a
  // surrogate too: callers that want U+FFFD for one pass that).
  static void appendCodePoint(std::string* out, uint32_t cp);
};

}  // namespace nuk

#endif  // NUK_UTF8_ENCODER_H_
