// Properties of annotations: key/value UTF-16 texts per anchor id.
// AnnoPropertyList maps the keys of one anchor id to their values and owns
// both; AnnoPropertyTable maps anchor ids to their lists and owns them.
// Keys come back in the iteration order of a 128-bucket hash map; a list
// holds its first few properties in a compact array kept in that order.
#ifndef ANNO_TABLES_PROPERTY_TABLE_H
#define ANNO_TABLES_PROPERTY_TABLE_H

#include <cstdint>
#include <memory>

#include "anno/anno.h"
#include "anno/nuk/string.h"
#include "containers/compact_hash_map.h"
#include "containers/hash_map.h"

class ANNO_API AnnoPropertyList : public nuk::CompactHashMap<nuk::Object*, nuk::WString*> {
 public:
  AnnoPropertyList();
  // Destroys every key and value.
  ~AnnoPropertyList() override;

  // Stores copies of key and value, or replaces the value of an equal key
  // (the key stored first stays). ANERR_OK, or the code of a failing
  // lookup (ANERR_FAILED for a foreign exception).
  uint32_t setProperty(const nuk::WString& key, const nuk::WString& value);
  // As setProperty, but stores the given strings themselves; `key` is
  // destroyed when an equal key is present.
  uint32_t takeProperty(std::unique_ptr<nuk::WString> key, std::unique_ptr<nuk::WString> value);
  // The stored value of `key`, or null.
  nuk::WString* getProperty(const nuk::WString& key) const;
  // A new array of size() pointers to the stored keys in iteration order;
  // free it with freePropertyKeys. The keys stay the list's.
  const nuk::WString** getPropertyKeys() const;
  // Frees an array from getPropertyKeys; null is ignored.
  static void freePropertyKeys(const nuk::WString** keys);
};

class ANNO_API AnnoPropertyTable : public nuk::HashMap<unsigned int, AnnoPropertyList*> {
 public:
  AnnoPropertyTable();
  // Destroys every list with its properties.
  ~AnnoPropertyTable() override;

  // Makes `list` the list of `id`, destroying the one it had. The table
  // takes ownership of `list`, also on failure (it is then destroyed).
  uint32_t setPropertyList(unsigned int id, AnnoPropertyList* list);
  // Sets one property of `id`, creating its list first when needed.
  uint32_t setProperty(unsigned int id, const nuk::WString& key, const nuk::WString& value);
  // As setProperty, storing the given strings (AnnoPropertyList::takeProperty).
  uint32_t takeProperty(unsigned int id, std::unique_ptr<nuk::WString> key,
                        std::unique_ptr<nuk::WString> value);
  // The list of `id`, or null.
  AnnoPropertyList* getPropertyList(unsigned int id) const;
  // The value of `key` for `id`, or null.
  nuk::WString* getProperty(unsigned int id, const nuk::WString& key) const;
};

#endif  // ANNO_TABLES_PROPERTY_TABLE_H
