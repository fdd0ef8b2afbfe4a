// HostMemory: the block table behind the SYSNative services.
#include "host_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hex_text.h"
#include "result_codes.h"

namespace engine {

namespace {

// Manages heap blocks whose handles are their addresses. lock, unlock, resize and free look the
// handle up through find, which reports one it does not know; a nonzero lock count then stops
// resize and free. heldLocks_ is the sum of the lock counts of the live blocks. Handles that lost
// their block go to a ring of 4096 entries, used only to word the report.
constexpr size_t kRetiredKept = 4096;
constexpr unsigned char kFreshByte = 0xA5;  // new block contents
constexpr unsigned char kDeadByte = 0xDD;   // freed block contents

std::string locks(uint32_t n) {
  return std::to_string(n) + (n == 1 ? " lock" : " locks");
}

}  // namespace

HostMemory::HostMemory(MisuseLog* misuse) : misuse_(misuse) {
  // Reserved up front so that retire does not have to allocate once a block is already gone.
  retired_.reserve(kRetiredKept);
}

HostMemory::Block* HostMemory::find(uint64_t handle, const char* service) {
  auto it = blocks_.find(handle);
  // Live blocks are checked first because the heap can reuse an address that is still listed in
  // retired_.
  if (it != blocks_.end()) return &it->second;
  bool freed =
      std::find(retired_.begin(), retired_.end(), handle) != retired_.end();
  misuse_->report(std::string(service) + ": block " + hexText(handle) +
                  (freed ? " was already freed" : " is unknown"));
  return nullptr;
}

void HostMemory::retire(uint64_t handle) {
  if (retired_.size() < kRetiredKept) {
    retired_.push_back(handle);
  } else {
    // Once the ring is full the oldest entry is overwritten, and that handle is from then on
    // reported as unknown instead of freed.
    retired_[retiredNext_] = handle;
    retiredNext_ = (retiredNext_ + 1) % kRetiredKept;
  }
}

uint64_t HostMemory::alloc(uint32_t size) {
  // A size of 0 still takes one byte, so the block has an address of its own to serve as handle;
  // the recorded size stays 0.
  size_t bytes = size == 0 ? 1 : size;
  void* block = std::malloc(bytes);
  if (block == nullptr) return 0;
  std::memset(block, kFreshByte, bytes);
  uint64_t handle = reinterpret_cast<uintptr_t>(block);
  try {
    blocks_[handle] = Block{size, 0};
  } catch (...) {
    // The map insertion can throw. Without an entry nothing would ever free the block.
    std::free(block);
    return 0;
  }
  return handle;
}

void* HostMemory::lock(uint64_t handle) {
  Block* block = find(handle, "SYSNativeLock");
  if (block == nullptr) return nullptr;
  ++block->locks;
  ++heldLocks_;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
}

uint32_t HostMemory::unlock(uint64_t handle) {
  Block* block = find(handle, "SYSNativeUnlock");
  if (block == nullptr) return kBadParam;
  if (block->locks == 0) {
    misuse_->report("SYSNativeUnlock: block " + hexText(handle) +
                    " is not locked");
    return kBadParam;
  }
  --block->locks;
  --heldLocks_;
  return 0;
}

uint64_t HostMemory::resize(uint64_t handle, uint32_t size, uint32_t flags) {
  Block* block = find(handle, "SYSNativeReAlloc");
  if (block == nullptr) return 0;
  if (block->locks != 0) {
    misuse_->report("SYSNativeReAlloc: block " + hexText(handle) +
                    " is locked (" + locks(block->locks) + ")");
    return 0;
  }
  if (flags != 0) {
    misuse_->report("SYSNativeReAlloc: flags " + hexText(flags) +
                    " are reserved and must be 0");
    return 0;
  }
  uint32_t oldSize = block->size;
  size_t bytes = size == 0 ? 1 : size;
  void* moved = std::realloc(
      reinterpret_cast<void*>(static_cast<uintptr_t>(handle)), bytes);
  // A failed realloc leaves the old block in place, so its table entry is still right.
  if (moved == nullptr) return 0;
  // Only the added part is filled: growing from 10 to 16 marks bytes 10 to 15.
  if (size > oldSize) {
    std::memset(static_cast<unsigned char*>(moved) + oldSize, kFreshByte,
                size - oldSize);
  }
  uint64_t newHandle = reinterpret_cast<uintptr_t>(moved);
  // Re-keying the node allocates nothing, so the moved block cannot get lost.
  auto node = blocks_.extract(handle);
  node.key() = newHandle;
  node.mapped().size = size;
  blocks_.insert(std::move(node));
  // A block resized in place keeps its handle, which must not be listed as freed.
  if (newHandle != handle) retire(handle);
  return newHandle;
}

uint32_t HostMemory::free(uint64_t handle) {
  Block* block = find(handle, "SYSNativeFree");
  if (block == nullptr) return kBadParam;
  if (block->locks != 0) {
    misuse_->report("SYSNativeFree: block " + hexText(handle) +
                    " is still locked (" + locks(block->locks) + ")");
    return kBadParam;
  }
  void* address = reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
  // Size 0 stands for one byte here too, matching alloc and resize. The block pointer leads into
  // the table, so it is read before the erase.
  std::memset(address, kDeadByte, block->size == 0 ? 1 : block->size);
  std::free(address);
  blocks_.erase(handle);
  retire(handle);
  return 0;
}

}  // namespace engine
