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
#include <new>
#include <vector>

#include "misuse_log.h"
#include "spin_lock.h"

namespace engine {

// Heap addresses share their low bits; a multiplicative hash spreads them.
// Its top kBlockShardBits pick a handle's shard, the bits below them its
// slot in the shard's table.
constexpr unsigned kBlockShardBits = 6;
inline uint64_t spreadHandle(uint64_t handle) { return (handle >> 4) * 0x9E3779B97F4A7C15ull; }

struct Block {
  uint32_t size;
  uint32_t locks;
};

// The blocks of one shard: open addressing with linear probing over a
// power-of-two array, blocks stored inline, key 0 marking a free slot (no
// heap block has address 0, so looking 0 up finds nothing). Invariants:
// every key sits in its home slot or after it with no free slot in between
// (erase shifts later keys back to keep it so), and at least one slot is
// free, so every probe ends. Entries move on growth and on erase, so a
// found Block* is good only until the table next changes.
class BlockTable {
 public:
  // The slot bits of `key`'s hash, highest first.
  static uint64_t hashOf(uint64_t key) { return spreadHandle(key) << kBlockShardBits; }

  BlockTable() : slots_(kMinSlots), shift_(64 - kMinBits) {}

  size_t size() const { return used_; }
  size_t capacity() const { return slots_.size(); }

  Block* find(uint64_t key) {
    for (size_t i = home(key);; i = next(i)) {
      Slot& slot = slots_[i];
      if (slot.key == 0) return nullptr;
      if (slot.key == key) return &slot.block;
    }
  }

  // `key` (not 0) must be absent. The table doubles at half load, to keep
  // probes short; when that fails the key still goes in while a slot stays
  // free, so that a block already moved by the heap is not lost. Throws
  // std::bad_alloc, the table unchanged, only when neither is possible.
  void insert(uint64_t key, Block block) {
    if (2 * (used_ + 1) > slots_.size()) {
      try {
        grow();
      } catch (const std::bad_alloc&) {
        if (used_ + 2 > slots_.size()) throw;
      }
    }
    place(key, block);
    ++used_;
  }

  // `key` must be present.
  void erase(uint64_t key) {
    size_t hole = home(key);
    while (slots_[hole].key != key) hole = next(hole);
    // A later key of the run moves into the hole unless the hole lies
    // before its home slot.
    for (size_t i = next(hole); slots_[i].key != 0; i = next(i)) {
      const size_t mask = slots_.size() - 1;
      if (((i - hole) & mask) <= ((i - home(slots_[i].key)) & mask)) {
        slots_[hole] = slots_[i];
        hole = i;
      }
    }
    slots_[hole] = Slot{};
    --used_;
  }

 private:
  struct Slot {
    uint64_t key = 0;
    Block block{};
  };
  static constexpr unsigned kMinBits = 4;
  static constexpr size_t kMinSlots = size_t{1} << kMinBits;

  size_t home(uint64_t key) const { return static_cast<size_t>(hashOf(key) >> shift_); }
  size_t next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
  void place(uint64_t key, Block block) {
    size_t i = home(key);
    while (slots_[i].key != 0) i = next(i);
    slots_[i] = Slot{key, block};
  }
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    --shift_;
    for (const Slot& slot : old) {
      if (slot.key != 0) place(slot.key, slot.block);
    }
  }

  std::vector<Slot> slots_;
  unsigned shift_;  // 64 - log2(capacity)
  size_t used_ = 0;
};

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
  struct alignas(64) Shard {
    SpinLock latch;
    BlockTable blocks;
    uint64_t heldLocks = 0;
    // Recently freed handles, to tell a double free from a wild handle.
    std::vector<uint64_t> retired;
    size_t retiredNext = 0;

    void retire(uint64_t handle);
  };
  Shard& shardOf(uint64_t handle) {
    return shards_[spreadHandle(handle) >> (64 - kBlockShardBits)];
  }
  // The block of a handle in its shard (whose lock is held); null, after a
  // misuse report naming `service`, for an unknown one.
  Block* find(Shard& shard, uint64_t handle, const char* service) {
    if (Block* block = shard.blocks.find(handle)) return block;
    reportMissing(shard, handle, service);
    return nullptr;
  }
  // Misuse reports "SERVICE: block HANDLE WHAT", with " (N locks)" after a
  // `held` count that is not 0. Out of line, so that the services' common
  // paths stay short.
  [[gnu::cold]] void reportMissing(Shard& shard, uint64_t handle, const char* service);
  [[gnu::cold]] void report(const char* service, uint64_t handle, const char* what,
                            uint32_t held = 0);

  MisuseLog* misuse_;
  Shard shards_[1u << kBlockShardBits];
};

}  // namespace engine

#endif  // ENGINE_HOST_MEMORY_H
