// Scoped pinning of host memory blocks. Every module entry point that
// touches a host block pins it through BlockLock, so that each exit path
// releases exactly the locks it took.
#ifndef ANNO_HOST_BLOCK_LOCK_H
#define ANNO_HOST_BLOCK_LOCK_H

#include <cstdint>

#include "anno/host.h"

namespace anno {

// Holds one lock on a host block for its lifetime. A handle of 0 (or a
// block the host cannot lock) gives a lock that holds nothing.
template <class T>
class BlockLock {
 public:
  BlockLock() = default;
  explicit BlockLock(uint64_t handle) { lock(handle); }
  ~BlockLock() { unlock(); }
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;

  // Releases the current lock (if any) and pins `handle`.
  void lock(uint64_t handle) {
    unlock();
    if (handle != 0) {
      ptr_ = static_cast<T*>(SYSNativeLock(handle));
      if (ptr_ != nullptr) handle_ = handle;
    }
  }
  // Releases the lock early; the object then holds nothing.
  void unlock() {
    if (ptr_ != nullptr) SYSNativeUnlock(handle_);
    ptr_ = nullptr;
    handle_ = 0;
  }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  uint64_t handle() const { return handle_; }

 private:
  uint64_t handle_ = 0;
  T* ptr_ = nullptr;
};

}  // namespace anno

#endif  // ANNO_HOST_BLOCK_LOCK_H
