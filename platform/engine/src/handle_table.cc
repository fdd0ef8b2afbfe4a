// HandleTable: handle allocation and lookup, shard by shard.
#include "handle_table.h"

namespace engine {

namespace {

// Hands out opaque 64-bit handles and turns them back into objects. A handle is built from tag,
// serial and shard index, so a lookup goes from its low bits to a shard, takes that shard's lock,
// and tries the small cache of recent finds before the map. The result carries the lock with it,
// so the object stays protected until the caller drops it. Closing clears the cache entry before
// the map entry, under the same lock, since the cache holds plain pointers.
constexpr uint64_t kDocumentTag = 0xD0C0;
constexpr uint64_t kChunkerTag = 0xC4C0;
constexpr uint64_t kViewTag = 0x71E0;
constexpr uint64_t kContentTag = 0xCA00;

// The object of `handle` in `map` with `lock` kept, or a null Locked; a
// found object is remembered in `recent` (under the same lock).
template <typename T, unsigned N, typename Map>
Locked<T> lookup(std::unique_lock<SpinLock> lock, const Map& map, RecentLookups<T, N>& recent,
                 unsigned slot, uint64_t handle) {
  // A hit skips the map. On a miss the lock is not moved out, so it is released with this
  // function's parameter.
  if (T* found = recent.find(slot, handle)) return Locked<T>(std::move(lock), found);
  auto it = map.find(handle);
  if (it == map.end()) return Locked<T>();
  // Points at the object that the map entry owns, not at the map node, so a rehash does not
  // invalidate it.
  recent.remember(slot, handle, it->second.get());
  return Locked<T>(std::move(lock), it->second.get());
}

}  // namespace

uint64_t HandleTable::openDocument(std::shared_ptr<Document> document) {
  const unsigned index = nextShard_.fetch_add(1, std::memory_order_relaxed) % kShards;
  auto state = std::make_shared<DocumentHandle>();
  Shard& shard = shards_[index];
  std::lock_guard<SpinLock> lock(shard.latch);
  if (document->hasChunker) {
    // With a chunker, the first document in shard 0 gets chunker 0xC4C0000000000040 (serial 1),
    // then document handle 0xD0C0000000000080 (serial 2).
    state->chunker = make(kChunkerTag, index);
    shard.chunkers[state->chunker] = document;
  }
  state->document = std::move(document);
  uint64_t handle = make(kDocumentTag, index);
  shard.documents[handle] = std::move(state);
  return handle;
}

uint64_t HandleTable::openView(uint64_t chunker) {
  Shard& shard = shardOf(chunker);
  std::lock_guard<SpinLock> lock(shard.latch);
  auto it = shard.chunkers.find(chunker);
  if (it == shard.chunkers.end()) return 0;
  auto state = std::make_shared<DocumentHandle>();
  state->document = it->second;
  state->chunker = chunker;
  state->isView = true;
  // Stays in the chunker's shard, so that one lock covers the document through either handle.
  uint64_t handle = make(kViewTag, indexOf(chunker));
  shard.documents[handle] = std::move(state);
  return handle;
}

uint64_t HandleTable::openContent(uint64_t view) {
  Shard& shard = shardOf(view);
  std::lock_guard<SpinLock> lock(shard.latch);
  auto it = shard.documents.find(view);
  if (it == shard.documents.end()) return 0;
  std::shared_ptr<const Document> document = it->second->document;
  // Holds references to both the view state and the document, so the reader stays usable after
  // close() on the view.
  std::unique_ptr<ContentHandle> content(
      new ContentHandle{it->second, ContentReader(std::move(document))});
  uint64_t handle = make(kContentTag, indexOf(view));
  shard.contents[handle] = std::move(content);
  return handle;
}

Locked<DocumentHandle> HandleTable::document(uint64_t handle) {
  Shard& shard = shardOf(handle);
  return lookup(std::unique_lock<SpinLock>(shard.latch), shard.documents, shard.recentDocuments,
                recentSlot(handle), handle);
}

Locked<const Document> HandleTable::chunker(uint64_t handle) {
  Shard& shard = shardOf(handle);
  return lookup(std::unique_lock<SpinLock>(shard.latch), shard.chunkers, shard.recentChunkers,
                recentSlot(handle), handle);
}

Locked<ContentHandle> HandleTable::content(uint64_t handle) {
  Shard& shard = shardOf(handle);
  return lookup(std::unique_lock<SpinLock>(shard.latch), shard.contents, shard.recentContents,
                recentSlot(handle), handle);
}

bool HandleTable::isDocument(uint64_t handle) { return document(handle) != nullptr; }

bool HandleTable::close(uint64_t handle) {
  Shard& shard = shardOf(handle);
  std::lock_guard<SpinLock> lock(shard.latch);
  auto it = shard.documents.find(handle);
  if (it == shard.documents.end()) return false;
  if (!it->second->isView) {
    // This is 0 for a document without a chunker; no map entry has that key, so the two calls
    // below then change nothing.
    const uint64_t chunker = it->second->chunker;
    shard.recentChunkers.forget(recentSlot(chunker), chunker);
    shard.chunkers.erase(chunker);
  }
  shard.recentDocuments.forget(recentSlot(handle), handle);
  shard.documents.erase(it);
  return true;
}

bool HandleTable::closeContent(uint64_t handle) {
  Shard& shard = shardOf(handle);
  std::lock_guard<SpinLock> lock(shard.latch);
  shard.recentContents.forget(recentSlot(handle), handle);
  // Dropping the reader may also release the last reference to a view or document closed earlier.
  return shard.contents.erase(handle) != 0;
}

// Locks one shard at a time, so the sum is no snapshot while other threads open and close handles.
uint64_t HandleTable::openViews() {
  uint64_t views = 0;
  for (Shard& shard : shards_) {
    std::lock_guard<SpinLock> lock(shard.latch);
    for (const auto& entry : shard.documents) views += entry.second->isView ? 1 : 0;
  }
  return views;
}

uint64_t HandleTable::openContents() {
  uint64_t contents = 0;
  for (Shard& shard : shards_) {
    std::lock_guard<SpinLock> lock(shard.latch);
    contents += shard.contents.size();
  }
  return contents;
}

}  // namespace engine
