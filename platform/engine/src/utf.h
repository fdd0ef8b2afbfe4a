// UTF-8 decoding for the loaders: text files and fixture strings become the
// UTF-16 units that the character positions count.
#ifndef ENGINE_UTF_H
#define ENGINE_UTF_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Appends the UTF-16 form of `length` bytes of UTF-8 to *out (when not
// null). Returns the byte offset of the first invalid sequence (overlong,
// surrogate, beyond U+10FFFF, truncated or stray byte), or `length` when the
// whole text is valid; *out then holds what preceded the error.
size_t decodeUtf8(const char* utf8, size_t length, std::vector<uint16_t>* out);

}  // namespace engine

#endif  // ENGINE_UTF_H
