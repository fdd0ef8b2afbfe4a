// The lock of a shard of the block and handle tables. Its sections are a
// lookup and a few stores, and a walk takes several at every position, so
// taking and releasing it is one atomic exchange and one store, inline,
// where std::mutex costs two library calls. A waiter yields: the section
// it waits for may be a realloc.
#ifndef ENGINE_SPIN_LOCK_H
#define ENGINE_SPIN_LOCK_H

#include <atomic>
#include <thread>

namespace engine {

class SpinLock {
 public:
  void lock() {
    while (held_.exchange(true, std::memory_order_acquire)) {
      while (held_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
  }
  void unlock() { held_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> held_{false};
};

}  // namespace engine

#endif  // ENGINE_SPIN_LOCK_H
