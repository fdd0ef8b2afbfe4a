// The result codes the engine's services answer with (0 is success).
#ifndef ENGINE_RESULT_CODES_H
#define ENGINE_RESULT_CODES_H

#include <cstdint>

#include "anno/engine.h"

namespace engine {

constexpr uint32_t kSeekFailed = 9;  // CASeek cannot position
constexpr uint32_t kAllocFailed = ENGINE_ENOMEM;
constexpr uint32_t kBadParam = ENGINE_EBADPARAM;  // null pointer, unknown
                                                  // handle, kind or size
constexpr uint32_t kFailed = ENGINE_EFAILED;
constexpr uint32_t kNotFound = ENGINE_ENOTFOUND;  // no such item, section,
                                                  // option
constexpr uint32_t kNoSecondNumbering = 37;       // CHGetRunInfo kind 9

}  // namespace engine

#endif  // ENGINE_RESULT_CODES_H
