// nuk::Exception: the one exception type of the core library and the module.
//
// It carries a 32-bit result code (the module's ANERR_* numbers: 13 allocation
// failed, 15 bad parameter, 18 failed, 25 not found, 137 out of range) and a
// message. It owns copies of its texts, so it is freely copyable.
#ifndef NUK_EXCEPTION_H_
#define NUK_EXCEPTION_H_

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "anno/nuk/config.h"

namespace nuk {

class NUK_API Exception : public std::exception {
 public:
  // `message` null is taken as the empty text. `cause` (optional) is copied.
  // `file` and `line` name the throwing place, when given.
  Exception(uint32_t code, const char* message, const Exception* cause = nullptr,
            const char* file = nullptr, int line = 0);
  Exception(const Exception& other);
  Exception& operator=(const Exception& other);
  ~Exception() override;

  uint32_t code() const { return code_; }
  const char* message() const { return message_.c_str(); }
  // The copied cause, or null.
  const Exception* cause() const { return cause_.get(); }
  // The file given at construction ("" when none) and the line (0 when none).
  const char* file() const { return file_.c_str(); }
  int line() const { return line_; }

  // Same as message().
  const char* what() const noexcept override;

 private:
  uint32_t code_;
  std::string message_;
  std::shared_ptr<const Exception> cause_;
  std::string file_;
  int line_;
};

}  // namespace nuk

#endif  // NUK_EXCEPTION_H_
