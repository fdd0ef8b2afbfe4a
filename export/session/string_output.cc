// Writing into a string through a small buffer.
#include "string_output.h"

#include <cstring>

namespace annoexport {

StringOutput::StringOutput(size_t room) {
  data_.reserve(room);
  setp(pending_, pending_ + sizeof pending_);
}

std::string StringOutput::take() {
  // Bytes still in `pending_` would otherwise be missing from the result.
  drain();
  return std::move(data_);
}

void StringOutput::drain() {
  data_.append(pbase(), static_cast<size_t>(pptr() - pbase()));
  setp(pending_, pending_ + sizeof pending_);
}

StringOutput::int_type StringOutput::overflow(int_type c) {
  // Draining empties the buffer, so there is room for `c`; an eof argument only drains.
  drain();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

// Pending bytes go first to keep the order. A piece of 16384 bytes or more then skips the buffer;
// a smaller one fits it, so pbump's int cannot overflow.
std::streamsize StringOutput::xsputn(const char* s, std::streamsize n) {
  if (n > epptr() - pptr()) {
    drain();
    if (n >= epptr() - pptr()) {
      data_.append(s, static_cast<size_t>(n));
      return n;
    }
  }
  std::memcpy(pptr(), s, static_cast<size_t>(n));
  pbump(static_cast<int>(n));
  return n;
}

int StringOutput::sync() {
  drain();
  return 0;
}

}  // namespace annoexport
