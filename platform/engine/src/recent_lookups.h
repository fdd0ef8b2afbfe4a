// A few recent answers of a keyed table in front of it: the blocks and
// handles that a walk asks for at every position are found here without
// hashing into the table (std::unordered_map divides for every lookup).
// The owner picks each key's slot, guards the cache with the table's own
// lock and forgets a key before its object goes away or is re-keyed.
// Key 0 is never remembered: no table uses it.
#ifndef ENGINE_RECENT_LOOKUPS_H
#define ENGINE_RECENT_LOOKUPS_H

#include <cstdint>

namespace engine {

template <typename T, unsigned kSlots>
class RecentLookups {
 public:
  static constexpr unsigned kMask = kSlots - 1;
  static_assert((kSlots & kMask) == 0, "a power of two");

  // The object remembered for `key`, or null.
  T* find(unsigned slot, uint64_t key) const {
    const Entry& e = entries_[slot & kMask];
    return e.key == key ? e.object : nullptr;
  }
  void remember(unsigned slot, uint64_t key, T* object) { entries_[slot & kMask] = {key, object}; }
  void forget(unsigned slot, uint64_t key) {
    Entry& e = entries_[slot & kMask];
    if (e.key == key) e = Entry{};
  }

 private:
  struct Entry {
    uint64_t key = 0;
    T* object = nullptr;
  };
  Entry entries_[kSlots];
};

}  // namespace engine

#endif  // ENGINE_RECENT_LOOKUPS_H
