// nuk::CompactHashMap<K,V>: a keyed container that answers exactly as a
// nuk::HashMap of the same bucket count would (same iteration order, same
// key comparisons), at the cost of a few words while it is small.
//
// Up to kSmallLimit entries live in one flat array kept in the map's
// iteration order: by bucket of the mixed hash, then by chain position.
// A new key goes behind the last entry of its bucket, as the map links it
// at its chain's end; a removal moves the bucket's last entry into the
// hole, as the map's remove does. The map would not grow before
// buckets / 2 entries, so while small the bucket of a key never changes.
// The entry after kSmallLimit moves everything into a real HashMap, put in
// iteration order, which rebuilds every chain as it was.
#ifndef ANNO_CONTAINERS_COMPACT_HASH_MAP_H
#define ANNO_CONTAINERS_COMPACT_HASH_MAP_H

#include <cstdint>

#include "containers/hash_map.h"

namespace nuk {

template <class K, class V>
class ANNO_API CompactHashMap : public Object {
 public:
  static constexpr uint32_t kSmallLimit = 8;

  // REQUIRES: buckets is a power of two greater than 2 * kSmallLimit.
  explicit CompactHashMap(uint32_t buckets) : buckets_(buckets) {}
  CompactHashMap(const CompactHashMap&) = delete;
  CompactHashMap& operator=(const CompactHashMap&) = delete;
  ~CompactHashMap() override {
    delete map_;
    delete[] small_;
  }

  // The value slot of the equal key, or null. The slot stays valid until
  // the next put or remove.
  V* find(K key) {
    if (map_ != nullptr) return map_->valueOf(key);
    const uint32_t bucket = bucketOf(key);
    for (uint32_t i = 0; i < size_ && small_[i].bucket <= bucket; ++i)
      if (small_[i].bucket == bucket && HashKeyTraits<K>::equal(key, small_[i].key))
        return &small_[i].value;
    return nullptr;
  }
  const V* find(K key) const { return const_cast<CompactHashMap*>(this)->find(key); }

  // Inserts the pair, or replaces the value of an equal key (the old value
  // is not destroyed).
  void put(K key, V value) {
    if (map_ != nullptr) {
      map_->put(key, value);
      return;
    }
    const uint32_t bucket = bucketOf(key);
    uint32_t at = 0;
    for (; at < size_ && small_[at].bucket <= bucket; ++at) {
      if (small_[at].bucket == bucket && HashKeyTraits<K>::equal(key, small_[at].key)) {
        small_[at].value = value;
        return;
      }
    }
    if (size_ == kSmallLimit) {
      promote();
      map_->put(key, value);
      return;
    }
    if (size_ == capacity_) growSmall();
    for (uint32_t i = size_; i > at; --i) small_[i] = small_[i - 1];
    small_[at] = Slot{key, value, bucket};
    ++size_;
  }

  // Takes the entry of the equal key out and returns its value; throws
  // Exception 25 when absent.
  V remove(K key) {
    if (map_ != nullptr) return map_->remove(key);
    const uint32_t bucket = bucketOf(key);
    for (uint32_t i = 0; i < size_ && small_[i].bucket <= bucket; ++i) {
      if (small_[i].bucket != bucket || !HashKeyTraits<K>::equal(key, small_[i].key)) continue;
      const V value = small_[i].value;
      uint32_t last = i;
      while (last + 1 < size_ && small_[last + 1].bucket == bucket) ++last;
      small_[i] = small_[last];  // the chain's last entry takes the hole
      for (uint32_t j = last; j + 1 < size_; ++j) small_[j] = small_[j + 1];
      --size_;
      return value;
    }
    throw Exception(25, "item could not be found");
  }

  // Visits every entry as fn(key, value) in iteration order.
  template <class Fn>
  void forEach(Fn&& fn) const {
    if (map_ != nullptr) {
      map_->forEach([&](const typename HashMap<K, V>::Entry& e) { fn(e.key, e.value); });
      return;
    }
    for (uint32_t i = 0; i < size_; ++i) fn(small_[i].key, small_[i].value);
  }

  uint32_t size() const { return map_ != nullptr ? map_->size() : size_; }
  // Whether the entries have moved into a HashMap.
  bool promoted() const { return map_ != nullptr; }

 private:
  struct Slot {
    K key;
    V value;
    uint32_t bucket;  // of the map that is emulated
  };

  // The HashMap with the lookups this class needs made public.
  class Map : public HashMap<K, V> {
   public:
    using HashMap<K, V>::HashMap;
    using HashMap<K, V>::forEach;
    V* valueOf(K key) {
      typename HashMap<K, V>::Entry* e = this->lookup(key);
      return e == nullptr ? nullptr : &e->value;
    }
  };

  uint32_t bucketOf(K key) const {
    return HashMap<K, V>::mix(HashKeyTraits<K>::hash(key)) & (buckets_ - 1);
  }

  void growSmall() {
    const uint32_t capacity = capacity_ == 0 ? 2 : capacity_ * 2;
    Slot* grown = new Slot[capacity];
    for (uint32_t i = 0; i < size_; ++i) grown[i] = small_[i];
    delete[] small_;
    small_ = grown;
    capacity_ = capacity;
  }

  // Moves the entries into a HashMap; on failure nothing has changed.
  void promote() {
    Map* map = new Map(buckets_);
    try {
      for (uint32_t i = 0; i < size_; ++i) map->put(small_[i].key, small_[i].value);
    } catch (...) {
      delete map;
      throw;
    }
    map_ = map;
    delete[] small_;
    small_ = nullptr;
    size_ = capacity_ = 0;
  }

  Slot* small_ = nullptr;  // size_ entries in iteration order, while small
  Map* map_ = nullptr;     // every entry, once promoted
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
  uint32_t buckets_;
};

}  // namespace nuk

#endif  // ANNO_CONTAINERS_COMPACT_HASH_MAP_H
