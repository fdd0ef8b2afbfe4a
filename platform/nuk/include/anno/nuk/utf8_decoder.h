// UTF8Decoder: UTF-8 to UTF-16 with strict validation, for readers that
// refuse ill-formed text rather than replace it.
#ifndef NUK_UTF8_DECODER_H_
#define NUK_UTF8_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "anno/nuk/config.h"

namespace nuk {

class NUK_API UTF8Decoder {
 public:
  // Appends the UTF-16 form of `length` bytes of UTF-8 to *out (when not
  // null). Returns the byte offset of the first ill-formed sequence
  // (overlong, surrogate, beyond U+10FFFF, truncated or stray byte), or
  // `length` when the whole text is well formed; *out then holds what
  // preceded the fault.
  static size_t decodeStrict(const char* utf8, size_t length, std::vector<uint16_t>* out);
};

}  // namespace nuk

#endif  // NUK_UTF8_DECODER_H_
