// HostMemory: the block table behind the SYSNative services.
#include "host_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "hex_text.h"
#include "result_codes.h"

namespace engine {

namespace {

// Allocates, locks, resizes and frees heap blocks, with the block's address serving as its handle.
// Each call hashes the handle to a shard, takes that shard's lock and looks the block up before it
// touches the heap, so a bad handle ends in a misuse report and a failure result. Freed and moved
// handles go to a per-shard ring that only serves to word those reports. Reports are written with
// the shard lock held, so the log's mutex is always taken after it.
constexpr size_t kRetiredKept = 4096;       // per shard
constexpr unsigned char kFreshByte = 0xA5;  // new block contents
constexpr unsigned char kDeadByte = 0xDD;   // freed block contents

std::string locks(uint32_t n) { return std::to_string(n) + (n == 1 ? " lock" : " locks"); }

}  // namespace

HostMemory::HostMemory(MisuseLog* misuse) : misuse_(misuse) {}

// Searches the ring linearly, which is acceptable on an error path. A handle already pushed out of
// the ring is reported as unknown.
void HostMemory::reportMissing(Shard& shard, uint64_t handle, const char* service) {
  bool freed = std::find(shard.retired.begin(), shard.retired.end(), handle) != shard.retired.end();
  report(service, handle, freed ? " was already freed" : " is unknown");
}

// For example "SYSNativeFree: block 0x7f00 is still locked (2 locks)".
void HostMemory::report(const char* service, uint64_t handle, const char* what, uint32_t held) {
  std::string text = std::string(service) + ": block " + hexText(handle) + what;
  if (held != 0) text += " (" + locks(held) + ")";
  misuse_->report(text);
}

void HostMemory::Shard::retire(uint64_t handle) {
  if (retired.size() < kRetiredKept) {
    retired.push_back(handle);
  } else {
    // Once full, the ring overwrites its oldest entry: the 4097th handle replaces index 0, the
    // 4098th index 1.
    retired[retiredNext] = handle;
    retiredNext = (retiredNext + 1) % kRetiredKept;
  }
}

uint64_t HostMemory::alloc(uint32_t size) {
  // An empty block still takes one byte, so that it has an address of its own; the table records
  // the size as 0.
  size_t bytes = size == 0 ? 1 : size;
  void* block = std::malloc(bytes);
  if (block == nullptr) return 0;
  std::memset(block, kFreshByte, bytes);
  uint64_t handle = reinterpret_cast<uintptr_t>(block);
  Shard& shard = shardOf(handle);
  try {
    std::lock_guard<SpinLock> lock(shard.latch);
    shard.blocks.insert(handle, Block{size, 0});
  } catch (...) {
    std::free(block);
    return 0;
  }
  return handle;
}

void* HostMemory::lock(uint64_t handle) {
  Shard& shard = shardOf(handle);
  std::lock_guard<SpinLock> guard(shard.latch);
  Block* block = find(shard, handle, "SYSNativeLock");
  if (block == nullptr) return nullptr;
  ++block->locks;
  // The shard total equals the sum of its blocks' counts, because a block with locks is never
  // removed.
  ++shard.heldLocks;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
}

uint32_t HostMemory::unlock(uint64_t handle) {
  Shard& shard = shardOf(handle);
  std::lock_guard<SpinLock> guard(shard.latch);
  Block* block = find(shard, handle, "SYSNativeUnlock");
  if (block == nullptr) return kBadParam;
  if (block->locks == 0) {
    report("SYSNativeUnlock", handle, " is not locked");
    return kBadParam;
  }
  --block->locks;
  --shard.heldLocks;
  return 0;
}

uint64_t HostMemory::resize(uint64_t handle, uint32_t size, uint32_t flags) {
  Shard& shard = shardOf(handle);
  std::unique_lock<SpinLock> guard(shard.latch);
  Block* block = find(shard, handle, "SYSNativeReAlloc");
  if (block == nullptr) return 0;
  if (block->locks != 0) {
    report("SYSNativeReAlloc", handle, " is locked", block->locks);
    return 0;
  }
  if (flags != 0) {
    misuse_->report("SYSNativeReAlloc: flags " + hexText(flags) + " are reserved and must be 0");
    return 0;
  }
  uint32_t oldSize = block->size;
  size_t bytes = size == 0 ? 1 : size;
  void* moved = std::realloc(reinterpret_cast<void*>(static_cast<uintptr_t>(handle)), bytes);
  if (moved == nullptr) return 0;
  // Only the added bytes are filled: growing from 16 to 40 marks bytes 16 to 39.
  if (size > oldSize) {
    std::memset(static_cast<unsigned char*>(moved) + oldSize, kFreshByte, size - oldSize);
  }
  uint64_t newHandle = reinterpret_cast<uintptr_t>(moved);
  if (newHandle == handle) {
    block->size = size;
    return newHandle;
  }
  // The heap may already have given the old address to another thread, but its insert needs this
  // shard's lock and so waits until the key is gone.
  shard.blocks.erase(handle);
  shard.retire(handle);
  Shard& target = shardOf(newHandle);
  if (&target != &shard) {
    // One shard lock at a time: nobody else knows the new handle yet.
    guard.unlock();
    // Holding both locks could deadlock two threads that move blocks between the same shards in
    // opposite directions.
    guard = std::unique_lock<SpinLock>(target.latch);
  }
  // Throws only from a full table that cannot grow: short of that, the
  // moved block stays known.
  target.blocks.insert(newHandle, Block{size, 0});
  return newHandle;
}

uint32_t HostMemory::free(uint64_t handle) {
  Shard& shard = shardOf(handle);
  std::lock_guard<SpinLock> guard(shard.latch);
  Block* block = find(shard, handle, "SYSNativeFree");
  if (block == nullptr) return kBadParam;
  if (block->locks != 0) {
    report("SYSNativeFree", handle, " is still locked", block->locks);
    return kBadParam;
  }
  void* address = reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
  // Must come before the block goes back to the heap; the size is adjusted as in alloc().
  std::memset(address, kDeadByte, block->size == 0 ? 1 : block->size);
  std::free(address);
  shard.blocks.erase(handle);
  shard.retire(handle);
  return 0;
}

uint64_t HostMemory::liveBlocks() {
  uint64_t blocks = 0;
  for (Shard& shard : shards_) {
    std::lock_guard<SpinLock> guard(shard.latch);
    blocks += shard.blocks.size();
  }
  return blocks;
}

uint64_t HostMemory::heldLocks() {
  uint64_t held = 0;
  for (Shard& shard : shards_) {
    std::lock_guard<SpinLock> guard(shard.latch);
    held += shard.heldLocks;
  }
  return held;
}

}  // namespace engine
