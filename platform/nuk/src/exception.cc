// nuk::Exception: code, owned message, optional copied cause and place.
#include "anno/nuk/exception.h"

namespace nuk {

// Copies all it is given, so an exception does not depend on the caller's buffers or on the
// lifetime of `cause`: null texts become empty strings, and a null cause stays null.
Exception::Exception(uint32_t code, const char* message, const Exception* cause, const char* file,
                     int line)
    : code_(code),
      message_(message ? message : ""),
      cause_(cause ? std::make_shared<const Exception>(*cause) : nullptr),
      file_(file ? file : ""),
      line_(line) {}

Exception::Exception(const Exception& other) = default;
Exception& Exception::operator=(const Exception& other) = default;
Exception::~Exception() {}

const char* Exception::what() const noexcept { return message_.c_str(); }

}  // namespace nuk
