// Interning of annotation texts with use counts.
#include "store/text_store.h"

namespace anno {

namespace {
constexpr uint32_t kTextStoreBuckets = 16;
}  // namespace

}  // namespace anno

using anno::kTextStoreBuckets;

AnnoTextStore::AnnoTextStore() : HashMap(kTextStoreBuckets) {}

AnnoTextStore::~AnnoTextStore() {
  forEach([](const Entry& e) { delete e.key; });
}

nuk::WString* AnnoTextStore::addAnnoText(nuk::WString* text) {
  if (text == nullptr) return nullptr;
  Entry* found;
  try {
    found = lookup(text);
  } catch (...) {
    return nullptr;
  }
  if (found != nullptr) {
    ++found->value;  // the same as put(S, n + 1) on a present key
    return static_cast<nuk::WString*>(found->key);
  }
  nuk::WString* stored = new nuk::WString(*text);
  try {
    put(stored, 1);
  } catch (...) {
    delete stored;
    throw;
  }
  return stored;
}

void AnnoTextStore::releaseAnnoText(nuk::WString* text) {
  if (text == nullptr) return;
  try {
    Entry* found = lookup(text);
    if (found == nullptr) return;
    if (found->value > 1) {
      --found->value;
      return;
    }
    nuk::Object* stored = found->key;
    remove(stored);
    delete stored;
  } catch (...) {
    // A text that cannot be looked up is treated as not stored.
  }
}

unsigned AnnoTextStore::useCount(const nuk::WString& text) const {
  const Entry* found = lookup(const_cast<nuk::WString*>(&text));
  return found == nullptr ? 0 : found->value;
}
