// UTF-16 to UTF-8 through the core library's encoder.
#include "json/utf8_string.h"

#include <memory>
#include <new>

#include "anno/nuk/utf8_encoder.h"

namespace anno {

nuk::String* toUTF8String(const nuk::WString& w) {
  // Sizes the buffer first, as UTF-8 may need more bytes than there are UTF-16 units: the single
  // unit U+20AC takes three.
  const int size = nuk::UTF8Encoder::encodedLength(w.chars(), w.length());
  // The extra byte is not counted in the size given to the encoder.
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
  if (!buffer) return nullptr;
  const int written = nuk::UTF8Encoder::encode(buffer.get(), size, w.chars(), w.length());
  return new (std::nothrow) nuk::String(buffer.get(), 0, written);
}

}  // namespace anno
