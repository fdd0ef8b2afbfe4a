// Property lists and the property table, and the exported property
// functions (ANAddAnnoProperty ... ANFreeAnnoPropertyKeys, ANTextChars).
#include "tables/property_table.h"

#include <memory>

#include "document/anno_doc.h"
#include "document/guard.h"

namespace {
constexpr uint32_t kPropertyBuckets = 128;

nuk::Object* asKey(const nuk::WString& key) { return const_cast<nuk::WString*>(&key); }
}  // namespace

AnnoPropertyList::AnnoPropertyList() : CompactHashMap(kPropertyBuckets) {}

AnnoPropertyList::~AnnoPropertyList() {
  forEach([](nuk::Object* key, nuk::WString* value) {
    delete key;
    delete value;
  });
}

uint32_t AnnoPropertyList::setProperty(const nuk::WString& key, const nuk::WString& value) {
  return takeProperty(std::make_unique<nuk::WString>(key), std::make_unique<nuk::WString>(value));
}

uint32_t AnnoPropertyList::takeProperty(std::unique_ptr<nuk::WString> key,
                                        std::unique_ptr<nuk::WString> value) {
  nuk::WString** found;
  try {
    found = find(key.get());
  } catch (const nuk::Exception& e) {
    return e.code();
  } catch (...) {
    return ANERR_FAILED;
  }
  if (found != nullptr) {
    delete *found;
    *found = value.release();  // the key stored first stays
    return ANERR_OK;
  }
  put(key.get(), value.get());
  key.release();
  value.release();
  return ANERR_OK;
}

nuk::WString* AnnoPropertyList::getProperty(const nuk::WString& key) const {
  nuk::WString* const* value = find(asKey(key));
  return value == nullptr ? nullptr : *value;
}

const nuk::WString** AnnoPropertyList::getPropertyKeys() const {
  const uint32_t count = size();
  auto** out = new const nuk::WString*[count > 0 ? count : 1];
  uint32_t n = 0;
  forEach(
      [&](nuk::Object* key, nuk::WString*) { out[n++] = static_cast<const nuk::WString*>(key); });
  return out;
}

void AnnoPropertyList::freePropertyKeys(const nuk::WString** keys) { delete[] keys; }

AnnoPropertyTable::AnnoPropertyTable() : HashMap(kPropertyBuckets) {}

AnnoPropertyTable::~AnnoPropertyTable() {
  forEach([](const Entry& e) { delete e.value; });
}

uint32_t AnnoPropertyTable::setPropertyList(unsigned int id, AnnoPropertyList* list) {
  try {
    if (containsKey(id)) delete remove(id);
    put(id, list);
    return ANERR_OK;
  } catch (const nuk::Exception& e) {
    delete list;
    return e.code();
  } catch (...) {
    delete list;
    return ANERR_FAILED;
  }
}

uint32_t AnnoPropertyTable::setProperty(unsigned int id, const nuk::WString& key,
                                        const nuk::WString& value) {
  return takeProperty(id, std::make_unique<nuk::WString>(key),
                      std::make_unique<nuk::WString>(value));
}

uint32_t AnnoPropertyTable::takeProperty(unsigned int id, std::unique_ptr<nuk::WString> key,
                                         std::unique_ptr<nuk::WString> value) {
  AnnoPropertyList* list = getPropertyList(id);
  if (list == nullptr) {
    list = new AnnoPropertyList();
    // On failure the list is already destroyed: it must not be used.
    uint32_t rc = setPropertyList(id, list);
    if (rc != ANERR_OK) return rc;
  }
  return list->takeProperty(std::move(key), std::move(value));
}

AnnoPropertyList* AnnoPropertyTable::getPropertyList(unsigned int id) const {
  const Entry* e = lookup(id);
  return e == nullptr ? nullptr : e->value;
}

nuk::WString* AnnoPropertyTable::getProperty(unsigned int id, const nuk::WString& key) const {
  AnnoPropertyList* list = getPropertyList(id);
  return list == nullptr ? nullptr : list->getProperty(key);
}

// A null key or value text is taken as the empty text (the string
// constructor's rule).
extern "C" ANNO_API uint32_t ANAddAnnoProperty(uint64_t doc, uint32_t id, const uint16_t* key,
                                               const uint16_t* value) {
  return guardCall([&]() -> uint32_t {
    DocRecord rec(doc);
    if (!rec.ok()) return rec.status();
    if (rec->propertyTable == nullptr) return ANERR_OK;
    auto valueText = std::make_unique<nuk::WString>(value);
    auto keyText = std::make_unique<nuk::WString>(key);
    return rec->propertyTable->takeProperty(id, std::move(keyText), std::move(valueText));
  });
}

extern "C" ANNO_API const uint16_t* ANGetAnnoProperty(uint64_t doc, uint32_t id,
                                                      const uint16_t* key) {
  return guardValue<const uint16_t*>(nullptr, [&]() -> const uint16_t* {
    DocRecord rec(doc);
    if (!rec.ok() || rec->propertyTable == nullptr) return nullptr;
    nuk::WString keyText(key);
    nuk::WString* value = rec->propertyTable->getProperty(id, keyText);
    return value == nullptr ? nullptr : value->chars();
  });
}

extern "C" ANNO_API uint32_t ANGetAnnoPropertyCount(uint64_t doc, uint32_t id) {
  return guardValue(0u, [&]() -> uint32_t {
    DocRecord rec(doc);
    if (!rec.ok() || rec->propertyTable == nullptr) return 0;
    AnnoPropertyList* list = rec->propertyTable->getPropertyList(id);
    return list == nullptr ? 0 : list->size();
  });
}

extern "C" ANNO_API const ANPROPERTYKEY** ANGetAnnoPropertyKeys(uint64_t doc, uint32_t id) {
  return guardValue<const ANPROPERTYKEY**>(nullptr, [&]() -> const ANPROPERTYKEY** {
    DocRecord rec(doc);
    if (!rec.ok() || rec->propertyTable == nullptr) return nullptr;
    AnnoPropertyList* list = rec->propertyTable->getPropertyList(id);
    return list == nullptr ? nullptr : list->getPropertyKeys();
  });
}

extern "C" ANNO_API void ANFreeAnnoPropertyKeys(const ANPROPERTYKEY** keys) {
  AnnoPropertyList::freePropertyKeys(keys);
}

extern "C" ANNO_API const uint16_t* ANTextChars(const void* textObject) {
  if (textObject == nullptr) return nullptr;
  return static_cast<const nuk::WString*>(textObject)->chars();
}
