// Host memory blocks (the SYSNative services): real heap blocks whose
// handle is their address, with a size and a nesting lock count each.
// Wrong uses are reported to the misuse log and refused, never carried out:
// a locked block is neither freed nor resized, an unknown handle is never
// handed to the heap. The block table is split into shards by handle, each
// with its own lock, so that threads working on blocks of their own seldom
// meet.
#ifndef ENGINE_HOST_MEMORY_H
#define ENGINE_HOST_MEMORY_H

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "misuse_log.h"
#include "recent_lookups.h"
#include "spin_lock.h"

namespace engine {

class HostMemory {
 public:
  explicit HostMemory(MisuseLog* misuse);
  HostMemory(const HostMemory&) = delete;
  HostMemory& operator=(const HostMemory&) = delete;

  // A new block filled with a marker byte (callers must not expect zeros);
  // 0 when the heap refuses.
  uint64_t alloc(uint32_t size);
  // The block's address and one more lock; null for an unknown handle.
  void* lock(uint64_t handle);
  uint32_t unlock(uint64_t handle);
  // The resized block's handle; 0 (old block unchanged) when it is locked,
  // unknown, `flags` is not 0 or the heap refuses.
  uint64_t resize(uint64_t handle, uint32_t size, uint32_t flags);
  uint32_t free(uint64_t handle);

  // Sums over the shards.
  uint64_t liveBlocks();
  uint64_t heldLocks();

 private:
  struct Block {
    uint32_t size;
    uint32_t locks;
  };
  struct alignas(64) Shard {
    SpinLock latch;
    std::unordered_map<uint64_t, Block> blocks;
    // Nodes of `blocks` do not move, so recent finds can point into them.
    RecentLookups<Block, 8> recent;
    uint64_t heldLocks = 0;
    // Recently freed handles, to tell a double free from a wild handle.
    std::vector<uint64_t> retired;
    size_t retiredNext = 0;

    void retire(uint64_t handle);
  };
  static constexpr unsigned kShardBits = 6;

  // Heap addresses share their low bits; a multiplicative hash spreads
  // them. Its top bits pick the shard, the bits below them the slot of
  // Shard::recent.
  static uint64_t spread(uint64_t handle) { return (handle >> 4) * 0x9E3779B97F4A7C15ull; }
  static unsigned recentSlot(uint64_t handle) {
    return static_cast<unsigned>(spread(handle) >> (64 - 2 * kShardBits));
  }
  Shard& shardOf(uint64_t handle) { return shards_[spread(handle) >> (64 - kShardBits)]; }
  // The block of a handle in its shard (whose lock is held); null, after a
  // misuse report naming `service`, for an unknown one.
  Block* find(Shard& shard, uint64_t handle, const char* service);

  MisuseLog* misuse_;
  Shard shards_[1u << kShardBits];
};

}  // namespace engine

#endif  // ENGINE_HOST_MEMORY_H
