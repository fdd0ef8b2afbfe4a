// AnnoPropertyTable: the properties of a document's annotations, key/value
// UTF-16 texts per anchor id.
//
// Stored compactly, as a document imports one or two properties per
// annotation: every key text is kept once per table (the key objects
// handed out are those), each id's list is one small array of (key number,
// value) pairs, and the values' characters sit in large chunks that never
// move, so that a value's pointer stays valid while the table grows.
//
// Keys come back in the iteration order of a 128-bucket HashMap that
// holds the id's keys: by bucket of the mixed key hash, then in the order
// the keys were first set (the map's chain order, as no key is removed).
#ifndef ANNO_TABLES_PROPERTY_TABLE_H
#define ANNO_TABLES_PROPERTY_TABLE_H

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "anno/anno.h"
#include "anno/nuk/string.h"
#include "containers/hash_map.h"

// Outside namespace anno, as the library exports it by this name (tests/abi/).
class ANNO_API AnnoPropertyTable {
 public:
  AnnoPropertyTable();
  AnnoPropertyTable(const AnnoPropertyTable&) = delete;
  AnnoPropertyTable& operator=(const AnnoPropertyTable&) = delete;
  // Destroys every list, value and key.
  ~AnnoPropertyTable();

  // Sets the property `key` of `id` to `value` (zero-terminated; null is
  // the empty text), creating the id's list first when needed. An equal key
  // keeps its place and its key object. Throws std::bad_alloc, with the
  // table as it was, when memory runs out.
  void setProperty(unsigned int id, const uint16_t* key, const uint16_t* value);
  // The value of `key` (null: the empty key) for `id`, or null. Valid until
  // that property is set again or the table is destroyed.
  const uint16_t* getProperty(unsigned int id, const uint16_t* key) const;
  // The number of properties of `id`.
  uint32_t propertyCount(unsigned int id) const;
  // A new array of propertyCount(id) key objects in iteration order, or
  // null when `id` has no list; free it with freePropertyKeys. The keys
  // stay the table's.
  const nuk::WString** propertyKeys(unsigned int id) const;
  // Frees an array from propertyKeys; null is ignored.
  static void freePropertyKeys(const nuk::WString** keys);

 private:
  struct List;
  struct Property;
  // A hash map with its entry lookup made public.
  template <class K, class V>
  class Map : public anno::HashMap<K, V> {
   public:
    using anno::HashMap<K, V>::HashMap;
    using anno::HashMap<K, V>::forEach;
    V* find(K key) {
      typename anno::HashMap<K, V>::Entry* e = this->lookup(key);
      return e == nullptr ? nullptr : &e->value;
    }
    const V* find(K key) const { return const_cast<Map*>(this)->find(key); }
  };

  // Where the list of `id` is kept, or null when it has none.
  List** findList(unsigned int id);
  List* const* findList(unsigned int id) const {
    return const_cast<AnnoPropertyTable*>(this)->findList(id);
  }
  // Keeps `list` as the list of `id`, which has none.
  void addList(unsigned int id, List* list);

  // The number of the key equal to `key`, or kNoKey.
  uint32_t findKey(const uint16_t* key) const;
  // The number of the key equal to `key`, kept now when new.
  uint32_t internKey(const uint16_t* key);
  // The property of key number `key` in `list`, the list of `id`; null when
  // it has none.
  Property* findProperty(unsigned int id, List* list, uint32_t key) const;
  // The list of `id` with room for one more property: a new list when it
  // has none, a larger copy in its place when it is full.
  List* withRoom(unsigned int id, List* list);
  // Records where a new property of a long list is (longLists_).
  void indexProperty(unsigned int id, const List* list, uint32_t key);
  // Room for `units` characters and a terminator, in the current chunk or
  // a new one.
  uint16_t* placeValue(size_t units);

  static constexpr uint32_t kNoKey = 0xFFFFFFFFu;

  // The lists: those of ids below a bound that follows their number in an
  // array by id (anchor ids are handed out from 1 up), others in a map.
  std::vector<List*> denseLists_;
  Map<unsigned int, List*> sparseLists_;
  size_t listCount_ = 0;
  // The key texts by number, each kept once; keyNumbers_ finds them by text.
  std::vector<std::unique_ptr<nuk::WString>> keys_;
  Map<nuk::Object*, uint32_t> keyNumbers_;
  // The lookup text of findKey, kept to spare an allocation per call.
  mutable nuk::WString probe_;
  // For lists too long to scan: key number -> index of its property, per id.
  std::unordered_map<unsigned int, std::unordered_map<uint32_t, uint32_t>> longLists_;
  // The chunks of value characters; the last one is filled from chunkUsed_.
  std::vector<std::unique_ptr<uint16_t[]>> chunks_;
  size_t chunkSize_ = 0;
  size_t chunkUsed_ = 0;
};

#endif  // ANNO_TABLES_PROPERTY_TABLE_H
