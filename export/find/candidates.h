// Where a detector's matches can be: stretches of the text around the
// literal units every match holds (the '@' of an address, the digits of a
// number), found by a plain scan, so that the full pattern runs there
// only. A window is exact: every match of the pattern that begins in it
// reads no unit at or after its `read`, lookarounds and checks included,
// so that matching in the text cut at `read` finds there what matching in
// the whole text finds; and no match begins outside every window.
#ifndef ANNO_FIND_CANDIDATES_H
#define ANNO_FIND_CANDIDATES_H

#include <cstddef>
#include <cstdint>

namespace annofind {

struct Window {
  size_t start, end;  // a match may begin in [start, end)
  size_t read;        // the end of what such a match reads
  size_t after;       // the next window is looked for from here
};

// The first window looked for from `from`; false when there is none. Each
// window begins at or after the end of the one before.
using Windows = bool (*)(const uint16_t* text, size_t length, size_t from, Window& window);

bool emailWindows(const uint16_t* text, size_t length, size_t from, Window& window);
bool phoneWindows(const uint16_t* text, size_t length, size_t from, Window& window);
bool ibanWindows(const uint16_t* text, size_t length, size_t from, Window& window);
bool cardWindows(const uint16_t* text, size_t length, size_t from, Window& window);
bool ipv4Windows(const uint16_t* text, size_t length, size_t from, Window& window);
bool ipv6Windows(const uint16_t* text, size_t length, size_t from, Window& window);
bool urlWindows(const uint16_t* text, size_t length, size_t from, Window& window);

}  // namespace annofind

#endif  // ANNO_FIND_CANDIDATES_H
