// One message per thread, so that concurrent loads keep theirs apart.
#include "last_error.h"

namespace engine {

namespace {

thread_local std::string t_lastError;

}  // namespace

uint32_t fail(uint32_t code, const std::string& message) {
  t_lastError = message;
  return code;
}

const char* lastError() { return t_lastError.c_str(); }

}  // namespace engine
