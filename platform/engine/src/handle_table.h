// The opaque handles of the document-access, chunker and content services:
// documents, their chunkers, second views and content readers. Each kind has
// its own tag in the top 16 bits, so a handle of the wrong kind, a closed
// one or a made-up one is simply not found.
//
// The table is split into shards, each with its own lock. A document is
// given a shard of its own (round robin) when it is opened, and its
// chunker, views and content readers go to the same one, so the shard's
// lock guards all of a document's mutable state (options, option items,
// readers, the annotation value) and calls on different documents do not
// wait for each other. The low bits of a handle name its shard.
#ifndef ENGINE_HANDLE_TABLE_H
#define ENGINE_HANDLE_TABLE_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "content_reader.h"
#include "document.h"
#include "recent_lookups.h"
#include "spin_lock.h"

namespace engine {

// A document or a second view of one, as the DA services see it.
struct DocumentHandle {
  std::shared_ptr<Document> document;
  uint64_t chunker = 0;  // the document's chunker handle; 0 when none
  bool isView = false;
  uint64_t anno = 0;                                     // the value of DASetAnno
  std::map<uint32_t, std::vector<uint8_t>> viewOptions;  // a view's own
};

struct ContentHandle {
  std::shared_ptr<DocumentHandle> view;  // for its character set
  ContentReader reader;
};

// What a handle stands for, with its shard's lock held: it and everything
// of its document may be used while this lives. Null (and unlocked) when
// the handle is unknown.
template <typename T>
class Locked {
 public:
  Locked() = default;
  Locked(std::unique_lock<SpinLock> lock, T* object) : lock_(std::move(lock)), object_(object) {}

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  bool operator==(std::nullptr_t) const { return object_ == nullptr; }
  bool operator!=(std::nullptr_t) const { return object_ != nullptr; }

 private:
  std::unique_lock<SpinLock> lock_;
  T* object_ = nullptr;
};

class HandleTable {
 public:
  // Registers a loaded document and, unless it has none, its chunker.
  uint64_t openDocument(std::shared_ptr<Document> document);
  // A second view of the document of `chunker`; 0 when that is unknown.
  uint64_t openView(uint64_t chunker);
  // A content reader over a document or view; 0 when that is unknown.
  uint64_t openContent(uint64_t view);

  Locked<DocumentHandle> document(uint64_t handle);
  Locked<const Document> chunker(uint64_t handle);
  Locked<ContentHandle> content(uint64_t handle);
  // Whether a document or view handle is open.
  bool isDocument(uint64_t handle);

  // Closes a document (and its chunker) or a view. Views and readers that
  // are still open keep the document's content alive.
  bool close(uint64_t handle);
  bool closeContent(uint64_t handle);

  uint64_t openViews();
  uint64_t openContents();

 private:
  static constexpr unsigned kShardBits = 6;
  static constexpr unsigned kShards = 1u << kShardBits;

  struct alignas(64) Shard {
    SpinLock latch;
    uint64_t serial = 0;
    std::unordered_map<uint64_t, std::shared_ptr<DocumentHandle>> documents;
    std::unordered_map<uint64_t, std::shared_ptr<Document>> chunkers;
    std::unordered_map<uint64_t, std::unique_ptr<ContentHandle>> contents;
    // Recent finds of the three maps, whose objects do not move.
    RecentLookups<DocumentHandle, 4> recentDocuments;
    RecentLookups<const Document, 4> recentChunkers;
    RecentLookups<ContentHandle, 4> recentContents;
  };

  static unsigned indexOf(uint64_t handle) { return static_cast<unsigned>(handle & (kShards - 1)); }
  // The slot of a handle in its shard's recent finds: its serial's low bits.
  static unsigned recentSlot(uint64_t handle) {
    return static_cast<unsigned>(handle >> kShardBits);
  }
  Shard& shardOf(uint64_t handle) { return shards_[indexOf(handle)]; }
  // A new handle of kind `tag` in shard `index`. REQUIRES: its lock held.
  uint64_t make(uint64_t tag, unsigned index) {
    return (tag << 48) | (++shards_[index].serial << kShardBits) | index;
  }

  std::atomic<unsigned> nextShard_{0};
  Shard shards_[kShards];
};

}  // namespace engine

#endif  // ENGINE_HANDLE_TABLE_H
