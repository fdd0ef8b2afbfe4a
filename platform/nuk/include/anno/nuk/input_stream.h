// DataBufferInputStream: an input stream over a block of memory.
#ifndef NUK_INPUT_STREAM_H_
#define NUK_INPUT_STREAM_H_

#include <cstddef>

#include "anno/nuk/config.h"

namespace nuk {

class NUK_API DataBufferInputStream {
 public:
  DataBufferInputStream() : data_(nullptr), length_(0) {}
  DataBufferInputStream(const void* data, size_t length) { open(data, length); }
  virtual ~DataBufferInputStream();

  // Reads from `length` bytes at `data`. The stream does not copy or own
  // the data; it must stay valid while the stream is used.
  void open(const void* data, size_t length) {
    data_ = static_cast<const unsigned char*>(data);
    length_ = data ? length : 0;
  }
  const unsigned char* dataBuffer() const { return data_; }
  size_t length() const { return length_; }

 private:
  const unsigned char* data_;
  size_t length_;
};

}  // namespace nuk

#endif  // NUK_INPUT_STREAM_H_
