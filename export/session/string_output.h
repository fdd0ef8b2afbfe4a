// A stream buffer that writes into a string it owns, so that a rendered
// output exists once: a string stream keeps its own buffer and copies it
// out whole.
#ifndef ANNO_EXPORT_STRING_OUTPUT_H
#define ANNO_EXPORT_STRING_OUTPUT_H

#include <cstddef>
#include <streambuf>
#include <string>

namespace annoexport {

class StringOutput : public std::streambuf {
 public:
  // `room`: the bytes the output is expected to take. Reserved at once, so
  // that a large output is not copied each time it outgrows its string
  // (the pages of the room not written are never touched).
  explicit StringOutput(size_t room);
  // What was written, moved out.
  std::string take();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  void drain();

  char pending_[16384];  // small pieces gathered before they reach data_
  std::string data_;
};

}  // namespace annoexport

#endif  // ANNO_EXPORT_STRING_OUTPUT_H
