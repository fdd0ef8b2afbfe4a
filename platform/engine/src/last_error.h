// The calling thread's message of its last failed engine API call.
#ifndef ENGINE_LAST_ERROR_H
#define ENGINE_LAST_ERROR_H

#include <cstdint>
#include <string>

namespace engine {

// Keeps `message` for EngineLastError() and returns `code`, so that a
// failing call can end with `return fail(code, "...")`.
uint32_t fail(uint32_t code, const std::string& message);
const char* lastError();

}  // namespace engine

#endif  // ENGINE_LAST_ERROR_H
