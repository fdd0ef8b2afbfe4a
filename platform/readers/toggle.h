// A style property that a style may set on, set off or leave to its parent.
#ifndef READERS_TOGGLE_H
#define READERS_TOGGLE_H

#include <cstdint>

namespace readers {

enum class Toggle : uint8_t { Unset, Off, On };

}  // namespace readers

#endif  // READERS_TOGGLE_H
