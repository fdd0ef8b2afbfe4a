// Ownership of host memory blocks. A block the module allocates is held by
// a HostBlock until it is handed on (stored in the record, the list or the
// caller's tracking state), so that every exit before that frees it.
#ifndef ANNO_HOST_HOST_BLOCK_H
#define ANNO_HOST_HOST_BLOCK_H

#include <cstdint>

#include "anno/host.h"

namespace anno {

// Owns one host block and frees it with SYSNativeFree when it goes out of
// scope, unless release() handed it on. A handle of 0 owns nothing.
// REQUIRES: the block is unlocked when it is freed; declare a BlockLock on
// it after the HostBlock, so that the lock ends first.
class HostBlock {
 public:
  HostBlock() = default;
  explicit HostBlock(uint64_t handle) : handle_(handle) {}
  // A new block of `size` bytes; owns nothing when the host has none.
  static HostBlock allocate(uint32_t size) { return HostBlock(SYSNativeAlloc(size)); }
  ~HostBlock() {
    if (handle_ != 0) SYSNativeFree(handle_);
  }
  HostBlock(HostBlock&& other) noexcept : handle_(other.release()) {}
  HostBlock(const HostBlock&) = delete;
  HostBlock& operator=(const HostBlock&) = delete;
  HostBlock& operator=(HostBlock&&) = delete;

  // Gives up ownership: the caller keeps the block from now on.
  uint64_t release() {
    const uint64_t handle = handle_;
    handle_ = 0;
    return handle;
  }

  uint64_t handle() const { return handle_; }
  explicit operator bool() const { return handle_ != 0; }

 private:
  uint64_t handle_ = 0;
};

}  // namespace anno

#endif  // ANNO_HOST_HOST_BLOCK_H
