// Private: UTF-8 to UTF-16 decoding shared by WString and the JSON reader.
#ifndef NUK_SRC_UTF8_DECODE_H_
#define NUK_SRC_UTF8_DECODE_H_

#include <cstddef>
#include <cstdint>

namespace nuk {
namespace internal {

// Decodes `length` bytes of `in` into `out` and returns the number of
// UTF-16 units written. REQUIRES: `out` has room for `length` units (UTF-8
// never takes fewer bytes than UTF-16 units). Each maximal ill-formed
// subsequence (Unicode 15, section 3.9, "U+FFFD substitution of maximal
// subparts") becomes one U+FFFD.
int decodeUTF8(const unsigned char* in, size_t length, uint16_t* out);

// Length of the well-formed UTF-8 sequence at in[0 .. length), or 0 when
// the bytes there do not start one (used by the JSON error locator).
int validUTF8SequenceLength(const unsigned char* in, size_t length);

}  // namespace internal
}  // namespace nuk

#endif  // NUK_SRC_UTF8_DECODE_H_
