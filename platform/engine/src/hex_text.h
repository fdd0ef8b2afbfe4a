// Handles and ids in messages are written in hex ("0x7f3a...").
#ifndef ENGINE_HEX_TEXT_H
#define ENGINE_HEX_TEXT_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

inline std::string hexText(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace engine

#endif  // ENGINE_HEX_TEXT_H
