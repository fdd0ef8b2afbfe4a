// The property table, and the exported property functions
// (ANAddAnnoProperty ... ANFreeAnnoPropertyKeys, ANTextChars).
#include "tables/property_table.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "document/anno_doc.h"
#include "document/guard.h"

namespace anno {

namespace {
// The bucket count of the map whose key order the lists keep, and of the
// table's own maps.
constexpr uint32_t kPropertyBuckets = 128;
// Ids below this, and below it plus twice the number of lists, have their
// lists in denseLists_.
constexpr size_t kDenseIds = 4096;
// Room of a new list: annotations found by a search carry two properties.
constexpr uint32_t kFirstListCapacity = 2;
// Lists longer than this find their keys through longLists_.
constexpr uint32_t kScanLimit = 16;
// Value chunks start at this many units and double up to the largest.
constexpr size_t kFirstChunkUnits = 256;
constexpr size_t kLargestChunkUnits = 32768;
const uint16_t kEmptyText[1] = {0};

size_t unitsOf(const uint16_t* text) {
  size_t n = 0;
  if (text != nullptr)
    while (text[n] != 0) ++n;
  return n;
}
}  // namespace

}  // namespace anno

using anno::kDenseIds;
using anno::kEmptyText;
using anno::kFirstChunkUnits;
using anno::kFirstListCapacity;
using anno::kLargestChunkUnits;
using anno::kPropertyBuckets;
using anno::kScanLimit;
using anno::unitsOf;

// One property: its key's number and its value's place.
struct AnnoPropertyTable::Property {
  uint16_t* value;  // `room` units and a terminator; null for the empty value
  uint32_t key;
  uint32_t room;
};

// An id's properties in the order they were first set; the array follows
// the header in the same allocation.
struct AnnoPropertyTable::List {
  uint32_t count;
  uint32_t capacity;
  Property* properties() { return reinterpret_cast<Property*>(this + 1); }

  static List* make(uint32_t capacity) {
    void* bytes = ::operator new(sizeof(List) + capacity * sizeof(Property));
    return new (bytes) List{0, capacity};
  }
  static void destroy(List* list) { ::operator delete(list); }
};

AnnoPropertyTable::AnnoPropertyTable()
    : sparseLists_(kPropertyBuckets), keyNumbers_(kPropertyBuckets) {}

AnnoPropertyTable::~AnnoPropertyTable() {
  for (List* list : denseLists_)
    if (list != nullptr) List::destroy(list);
  sparseLists_.forEach([](const Map<unsigned int, List*>::Entry& e) { List::destroy(e.value); });
}

AnnoPropertyTable::List** AnnoPropertyTable::findList(unsigned int id) {
  // An id in the map stays there when the array grows past it.
  if (id < denseLists_.size() && denseLists_[id] != nullptr) return &denseLists_[id];
  return sparseLists_.find(id);
}

void AnnoPropertyTable::addList(unsigned int id, List* list) {
  const size_t bound = kDenseIds + 2 * listCount_;
  if (id < bound) {
    if (id >= denseLists_.size())
      denseLists_.resize(std::min(bound, std::max<size_t>(id + 1, 2 * denseLists_.size())));
    denseLists_[id] = list;
  } else {
    try {
      sparseLists_.put(id, list);
    } catch (...) {
      // A failed growth of the map may have kept the entry: take it out.
      if (sparseLists_.find(id) != nullptr) sparseLists_.remove(id);
      throw;
    }
  }
  ++listCount_;
}

uint32_t AnnoPropertyTable::findKey(const uint16_t* key) const {
  probe_.truncate(0);
  probe_.append(key, -1);
  const uint32_t* number = keyNumbers_.find(&probe_);
  return number == nullptr ? kNoKey : *number;
}

uint32_t AnnoPropertyTable::internKey(const uint16_t* key) {
  const uint32_t found = findKey(key);
  if (found != kNoKey) return found;
  const uint32_t number = static_cast<uint32_t>(keys_.size());
  keys_.push_back(std::make_unique<nuk::WString>(probe_));
  try {
    keyNumbers_.put(keys_.back().get(), number);
  } catch (...) {
    // A failed growth of the map may have kept the entry: take it out.
    if (keyNumbers_.find(keys_.back().get()) != nullptr) keyNumbers_.remove(keys_.back().get());
    keys_.pop_back();
    throw;
  }
  return number;
}

AnnoPropertyTable::Property* AnnoPropertyTable::findProperty(unsigned int id, List* list,
                                                             uint32_t key) const {
  if (list == nullptr) return nullptr;
  if (list->count > kScanLimit) {
    const auto index = longLists_.find(id);
    if (index != longLists_.end()) {
      const auto at = index->second.find(key);
      return at == index->second.end() ? nullptr : &list->properties()[at->second];
    }
  }
  Property* properties = list->properties();
  for (uint32_t i = 0; i < list->count; ++i)
    if (properties[i].key == key) return &properties[i];
  return nullptr;
}

AnnoPropertyTable::List* AnnoPropertyTable::withRoom(unsigned int id, List* list) {
  if (list != nullptr && list->count < list->capacity) return list;
  List* grown = List::make(list == nullptr ? kFirstListCapacity : 2 * list->capacity);
  if (list == nullptr) {
    try {
      addList(id, grown);
    } catch (...) {
      List::destroy(grown);
      throw;
    }
    return grown;
  }
  std::memcpy(grown->properties(), list->properties(), list->count * sizeof(Property));
  grown->count = list->count;
  *findList(id) = grown;
  List::destroy(list);
  return grown;
}

void AnnoPropertyTable::indexProperty(unsigned int id, const List* list, uint32_t key) {
  try {
    auto& index = longLists_[id];
    if (index.empty()) {
      const Property* properties = const_cast<List*>(list)->properties();
      for (uint32_t i = 0; i < list->count; ++i) index.emplace(properties[i].key, i);
    }
    index.emplace(key, list->count);
  } catch (...) {
    longLists_.erase(id);  // the list is scanned instead
    throw;
  }
}

uint16_t* AnnoPropertyTable::placeValue(size_t units) {
  const size_t need = units + 1;
  if (chunks_.empty() || chunkSize_ - chunkUsed_ < need) {
    const size_t next =
        std::min(kFirstChunkUnits << std::min<size_t>(chunks_.size(), 7), kLargestChunkUnits);
    if (need > next / 2 && !chunks_.empty()) {
      // A long value gets a chunk of its own; the current one stays.
      chunks_.insert(chunks_.end() - 1, std::make_unique<uint16_t[]>(need));
      return chunks_[chunks_.size() - 2].get();
    }
    const size_t size = std::max(next, need);
    chunks_.push_back(std::make_unique<uint16_t[]>(size));
    chunkSize_ = size;
    chunkUsed_ = 0;
  }
  uint16_t* place = chunks_.back().get() + chunkUsed_;
  chunkUsed_ += need;
  return place;
}

void AnnoPropertyTable::setProperty(unsigned int id, const uint16_t* key, const uint16_t* value) {
  const uint32_t number = internKey(key);
  const size_t units = unitsOf(value);
  List** slot = findList(id);
  List* list = slot == nullptr ? nullptr : *slot;
  Property* old = findProperty(id, list, number);
  Property set{nullptr, number, 0};
  if (old != nullptr && units <= old->room) {
    set = *old;  // the new value fits where the old one was
  } else if (units > 0) {
    set.value = placeValue(units);
    set.room = static_cast<uint32_t>(units);
  }
  if (set.value != nullptr) {
    std::memcpy(set.value, value, units * sizeof(uint16_t));
    set.value[units] = 0;
  }
  if (old != nullptr) {
    *old = set;
    return;
  }
  list = withRoom(id, list);
  if (list->count >= kScanLimit) indexProperty(id, list, number);
  list->properties()[list->count++] = set;
}

const uint16_t* AnnoPropertyTable::getProperty(unsigned int id, const uint16_t* key) const {
  List* const* list = findList(id);
  if (list == nullptr) return nullptr;
  const uint32_t number = findKey(key);
  if (number == kNoKey) return nullptr;
  const Property* p = findProperty(id, *list, number);
  if (p == nullptr) return nullptr;
  return p->value == nullptr ? kEmptyText : p->value;
}

uint32_t AnnoPropertyTable::propertyCount(unsigned int id) const {
  List* const* list = findList(id);
  return list == nullptr ? 0 : (*list)->count;
}

const nuk::WString** AnnoPropertyTable::propertyKeys(unsigned int id) const {
  List* const* found = findList(id);
  if (found == nullptr) return nullptr;
  List* list = *found;
  // The bucket count the map would have grown to: it doubles when half full.
  uint32_t buckets = kPropertyBuckets;
  while (list->count >= buckets / 2) buckets *= 2;
  std::vector<std::pair<uint32_t, uint32_t>> order;  // bucket, key number
  order.reserve(list->count);
  for (uint32_t i = 0; i < list->count; ++i) {
    const uint32_t key = list->properties()[i].key;
    order.emplace_back(
        anno::HashMap<nuk::Object*, uint32_t>::mix(keys_[key]->hashCode()) & (buckets - 1), key);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  auto** out = new const nuk::WString*[list->count > 0 ? list->count : 1];
  for (uint32_t i = 0; i < list->count; ++i) out[i] = keys_[order[i].second].get();
  return out;
}

void AnnoPropertyTable::freePropertyKeys(const nuk::WString** keys) { delete[] keys; }

namespace anno {

// A null key or value text is taken as the empty text.
extern "C" ANNO_API uint32_t ANAddAnnoProperty(uint64_t doc, uint32_t id, const uint16_t* key,
                                               const uint16_t* value) {
  return guardCall([&]() -> uint32_t {
    DocRecord rec(doc);
    if (!rec.ok()) return rec.status();
    if (rec->propertyTable != nullptr) rec->propertyTable->setProperty(id, key, value);
    return ANERR_OK;
  });
}

extern "C" ANNO_API const uint16_t* ANGetAnnoProperty(uint64_t doc, uint32_t id,
                                                      const uint16_t* key) {
  return guardValue<const uint16_t*>(nullptr, [&]() -> const uint16_t* {
    DocRecord rec(doc);
    if (!rec.ok() || rec->propertyTable == nullptr) return nullptr;
    return rec->propertyTable->getProperty(id, key);
  });
}

extern "C" ANNO_API uint32_t ANGetAnnoPropertyCount(uint64_t doc, uint32_t id) {
  return guardValue(0u, [&]() -> uint32_t {
    DocRecord rec(doc);
    if (!rec.ok() || rec->propertyTable == nullptr) return 0;
    return rec->propertyTable->propertyCount(id);
  });
}

extern "C" ANNO_API const ANPROPERTYKEY** ANGetAnnoPropertyKeys(uint64_t doc, uint32_t id) {
  return guardValue<const ANPROPERTYKEY**>(nullptr, [&]() -> const ANPROPERTYKEY** {
    DocRecord rec(doc);
    if (!rec.ok() || rec->propertyTable == nullptr) return nullptr;
    return rec->propertyTable->propertyKeys(id);
  });
}

extern "C" ANNO_API void ANFreeAnnoPropertyKeys(const ANPROPERTYKEY** keys) {
  AnnoPropertyTable::freePropertyKeys(keys);
}

extern "C" ANNO_API const uint16_t* ANTextChars(const void* textObject) {
  if (textObject == nullptr) return nullptr;
  // The cast is unchecked: the pointer must be a nuk::WString, such as an element of the key
  // array.
  return static_cast<const nuk::WString*>(textObject)->chars();
}

}  // namespace anno
