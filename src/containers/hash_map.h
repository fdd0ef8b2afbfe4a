// HashMap<K,V>: the keyed container under every table of the module.
//
// A bucket table plus one pool of chained overflow entries, both flat
// arrays, so that inserting and removing never allocate a node. Its hash,
// growth rule and iteration order are visible to users: the order of
// property keys handed to callers and of styles copied between documents
// is this map's iteration order. Keys are unsigned 32-bit numbers or
// nuk::Object pointers (hashed with hashCode, compared with equals).
// The map never destroys keys or values; the derived tables own them.
#ifndef ANNO_CONTAINERS_HASH_MAP_H
#define ANNO_CONTAINERS_HASH_MAP_H

#include <cstdint>

#include "anno/anno.h"
#include "anno/nuk/exception.h"
#include "anno/nuk/object.h"

namespace anno {

// How a key kind hashes and compares. `probe` is the key given to an
// operation, `stored` the one in the map.
template <class K>
struct HashKeyTraits;

template <>
struct HashKeyTraits<unsigned int> {
  static uint32_t hash(unsigned int key) { return key; }
  static bool equal(unsigned int probe, unsigned int stored) { return probe == stored; }
};

template <>
struct HashKeyTraits<nuk::Object*> {
  static uint32_t hash(const nuk::Object* key) { return key->hashCode(); }
  static bool equal(const nuk::Object* probe, const nuk::Object* stored) {
    return probe->equals(*stored);
  }
};

template <class K, class V>
class ANNO_API HashMap : public nuk::Object {
 public:
  static constexpr uint32_t kEnd = 0xFFFFFFFFu;  // chain end, no hint
  static constexpr uint32_t kInitialOverflow = 128;

  struct Entry {
    K key;
    V value;
    uint32_t next;   // index in `overflow` of the chain's next entry; kEnd
    uint16_t inUse;  // 1 live, 0 free
  };

  // REQUIRES: initialBuckets is a power of two.
  explicit HashMap(uint32_t initialBuckets)
      : table(newEntries(initialBuckets)),
        tableCapacity(initialBuckets),
        overflow(nullptr),
        overflowCapacity(kInitialOverflow),
        indexMask(initialBuckets - 1),
        count(0),
        loadFactor(0.5f),
        freeHint(kEnd) {
    try {
      overflow = newEntries(overflowCapacity);
    } catch (...) {
      delete[] table;
      throw;
    }
  }
  HashMap(const HashMap&) = delete;
  HashMap& operator=(const HashMap&) = delete;
  ~HashMap() override {
    delete[] table;
    delete[] overflow;
  }

  // The mixing of a 32-bit key hash; the bucket is mix(h) & indexMask.
  static uint32_t mix(uint32_t k) { return (((k * 31u) >> 10) | ((k * 1021u) >> 20)) ^ k; }

  // Inserts the pair, or replaces the value of an equal key (the old value
  // is not destroyed). Grows the table at the load factor.
  void put(K key, V value) {
    insert(key, value);
    if (static_cast<float>(count) / static_cast<float>(tableCapacity) >= loadFactor) {
      grow();
    }
  }

  // The value of the equal key; throws Exception 25 when absent.
  V get(K key) const {
    const Entry* e = lookup(key);
    if (e == nullptr) throwNotFound();
    return e->value;
  }

  bool containsKey(K key) const { return lookup(key) != nullptr; }

  // Takes the entry of the equal key out and returns its value; throws
  // Exception 25 when absent. The chain's last entry moves into the hole.
  V remove(K key) {
    Entry* e = &table[bucketOf(key)];
    if (e->inUse != 1) throwNotFound();
    Entry* prev = nullptr;
    while (!HashKeyTraits<K>::equal(key, e->key)) {
      if (e->next == kEnd) throwNotFound();
      prev = e;
      e = &overflow[e->next];
    }
    V value = e->value;
    if (e->next == kEnd) {
      e->inUse = 0;
      if (prev != nullptr) prev->next = kEnd;
    } else {
      Entry* lastPrev = e;
      Entry* last = &overflow[e->next];
      while (last->next != kEnd) {
        lastPrev = last;
        last = &overflow[last->next];
      }
      lastPrev->next = kEnd;
      e->key = last->key;
      e->value = last->value;
      e->inUse = last->inUse;
      last->inUse = 0;
      last->next = kEnd;
    }
    --count;
    return value;
  }

  // New arrays of exactly size() keys / values in iteration order; the
  // caller frees them with delete[]. Object keys are the stored objects.
  K* keys() const {
    K* out = new K[count > 0 ? count : 1];
    uint32_t n = 0;
    forEach([&](const Entry& e) { out[n++] = e.key; });
    return out;
  }
  V* values() const {
    V* out = new V[count > 0 ? count : 1];
    uint32_t n = 0;
    forEach([&](const Entry& e) { out[n++] = e.value; });
    return out;
  }

  uint32_t size() const { return count; }
  uint32_t bucketCount() const { return tableCapacity; }
  uint32_t overflowSize() const { return overflowCapacity; }
  // Index of the overflow entry taken last; kEnd when none since creation.
  uint32_t lastOverflowTaken() const { return freeHint; }

 protected:
  // The live entry of the equal key, or null.
  const Entry* lookup(K key) const {
    const Entry* e = &table[bucketOf(key)];
    if (e->inUse != 1) return nullptr;
    for (;;) {
      if (HashKeyTraits<K>::equal(key, e->key)) return e;
      if (e->next == kEnd) return nullptr;
      e = &overflow[e->next];
    }
  }
  Entry* lookup(K key) {
    return const_cast<Entry*>(static_cast<const HashMap*>(this)->lookup(key));
  }

  // Visits every live entry in iteration order: by bucket, then chain.
  template <class Fn>
  void forEach(Fn&& fn) const {
    uint32_t seen = 0;
    for (uint32_t b = 0; b < tableCapacity && seen < count; ++b) {
      const Entry* e = &table[b];
      if (e->inUse != 1) continue;
      for (;;) {
        fn(*e);
        ++seen;
        if (seen >= count || e->next == kEnd) break;
        e = &overflow[e->next];
        if (e->inUse != 1) break;
      }
    }
  }

  Entry* table;            // tableCapacity buckets
  uint32_t tableCapacity;  // a power of two
  Entry* overflow;         // colliding entries of all buckets
  uint32_t overflowCapacity;
  uint32_t indexMask;  // tableCapacity - 1
  uint32_t count;      // live entries in both arrays
  float loadFactor;
  uint32_t freeHint;  // overflow entry taken last; kEnd: none yet

 private:
  static Entry* newEntries(uint32_t n) {
    Entry* entries = new Entry[n];
    for (uint32_t i = 0; i < n; ++i) {
      entries[i].key = K();
      entries[i].value = V();
      entries[i].next = kEnd;
      entries[i].inUse = 0;
    }
    return entries;
  }

  [[noreturn]] static void throwNotFound() { throw nuk::Exception(25, "item could not be found"); }

  uint32_t bucketOf(K key) const { return mix(HashKeyTraits<K>::hash(key)) & indexMask; }

  // put without the growth check.
  void insert(K key, V value) {
    Entry* e = &table[bucketOf(key)];
    if (e->inUse != 1) {
      e->key = key;
      e->value = value;
      e->inUse = 1;
      ++count;
      return;
    }
    for (;;) {
      if (HashKeyTraits<K>::equal(key, e->key)) {
        e->value = value;
        return;
      }
      if (e->next == kEnd) break;
      e = &overflow[e->next];
    }
    // Pool doubling may move `overflow`: keep the chain's tail by index.
    uint32_t tailIndex = e == &table[bucketOf(key)] ? kEnd : static_cast<uint32_t>(e - overflow);
    uint32_t slot = takeOverflowEntry();
    Entry& fresh = overflow[slot];
    fresh.key = key;
    fresh.value = value;
    fresh.inUse = 1;
    fresh.next = kEnd;
    freeHint = slot;
    if (tailIndex == kEnd) {
      table[bucketOf(key)].next = slot;
    } else {
      overflow[tailIndex].next = slot;
    }
    ++count;
  }

  // Index of a free overflow entry: entry 0 in an untouched pool, else the
  // first free one from freeHint on, wrapping to 0; doubles a full pool.
  uint32_t takeOverflowEntry() {
    if (freeHint == kEnd) return 0;
    for (uint32_t i = freeHint; i < overflowCapacity; ++i)
      if (overflow[i].inUse != 1) return i;
    for (uint32_t i = 0; i < freeHint; ++i)
      if (overflow[i].inUse != 1) return i;
    uint32_t old = overflowCapacity;
    Entry* bigger = newEntries(old * 2);
    for (uint32_t i = 0; i < old; ++i) bigger[i] = overflow[i];
    delete[] overflow;
    overflow = bigger;
    overflowCapacity = old * 2;
    return old;
  }

  // Doubles the table and re-puts every entry in old iteration order. A
  // failure (allocation, or a key's hashCode/equals) leaves the map as it
  // was.
  void grow() {
    Entry* newTable = newEntries(tableCapacity * 2);
    Entry* newOverflow;
    try {
      newOverflow = newEntries(overflowCapacity);
    } catch (...) {
      delete[] newTable;
      throw;
    }
    Entry* oldTable = table;
    Entry* oldOverflow = overflow;
    const uint32_t oldCapacity = tableCapacity;
    const uint32_t oldOverflowCapacity = overflowCapacity;
    const uint32_t oldCount = count;
    const uint32_t oldHint = freeHint;
    table = newTable;
    overflow = newOverflow;
    tableCapacity = oldCapacity * 2;
    indexMask = tableCapacity - 1;
    count = 0;
    freeHint = kEnd;
    try {
      uint32_t seen = 0;
      for (uint32_t b = 0; b < oldCapacity && seen < oldCount; ++b) {
        const Entry* e = &oldTable[b];
        if (e->inUse != 1) continue;
        for (;;) {
          insert(e->key, e->value);
          ++seen;
          if (e->next == kEnd) break;
          e = &oldOverflow[e->next];
          if (e->inUse != 1) break;
        }
      }
    } catch (...) {
      delete[] table;
      delete[] overflow;
      table = oldTable;
      overflow = oldOverflow;
      tableCapacity = oldCapacity;
      overflowCapacity = oldOverflowCapacity;
      indexMask = oldCapacity - 1;
      count = oldCount;
      freeHint = oldHint;
      throw;
    }
    delete[] oldTable;
    delete[] oldOverflow;
  }
};

}  // namespace anno

#endif  // ANNO_CONTAINERS_HASH_MAP_H
