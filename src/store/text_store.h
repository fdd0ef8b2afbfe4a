// AnnoTextStore: the interned annotation texts of one document. Each
// distinct text is held once with a use count; list entries (inserted
// texts, labels) hold pointers to the store's copies, which stay valid
// while their count is not zero, also when the map grows.
#ifndef ANNO_STORE_TEXT_STORE_H
#define ANNO_STORE_TEXT_STORE_H

#include "anno/anno.h"
#include "anno/nuk/string.h"
#include "containers/hash_map.h"

// Outside namespace anno, as the library exports it by this name (tests/abi/).
class ANNO_API AnnoTextStore : public anno::HashMap<nuk::Object*, unsigned int> {
 public:
  AnnoTextStore();
  // Destroys every stored text.
  ~AnnoTextStore() override;

  // The store's string with the characters of `text` (created if needed),
  // with one more use counted. The caller keeps `text`. Null when the
  // lookup itself fails; allocation failure throws std::bad_alloc.
  nuk::WString* addAnnoText(nuk::WString* text);
  // Gives back one use of the stored text with the characters of `text`;
  // the last use destroys it. A text that is not stored is ignored.
  void releaseAnnoText(nuk::WString* text);

  // Uses of the stored text with these characters; 0 when not stored.
  unsigned useCount(const nuk::WString& text) const;
};

namespace anno {

// One use of a stored text, given back to the store when the holder goes
// unless release() handed it on (to a list entry): an interned text that
// an insertion could not store is never kept counted.
class InternedText {
 public:
  InternedText() = default;
  InternedText(AnnoTextStore* store, nuk::WString* text) : store_(store), text_(text) {}
  InternedText(InternedText&& other) noexcept : store_(other.store_), text_(other.release()) {}
  InternedText& operator=(InternedText&& other) noexcept {
    if (this != &other) {
      giveBack();
      store_ = other.store_;
      text_ = other.release();
    }
    return *this;
  }
  InternedText(const InternedText&) = delete;
  InternedText& operator=(const InternedText&) = delete;
  ~InternedText() { giveBack(); }

  nuk::WString* get() const { return text_; }
  // The text, whose use the caller now keeps.
  nuk::WString* release() {
    nuk::WString* text = text_;
    text_ = nullptr;
    return text;
  }

 private:
  void giveBack() {
    if (text_ != nullptr) store_->releaseAnnoText(release());
  }

  AnnoTextStore* store_ = nullptr;
  nuk::WString* text_ = nullptr;
};

// The text object of a type-5 record (the inserted text) and of a type-1
// record (the label); null when none. `Record` is VTRANNOTYPES or the
// stored form of a list slot, StoredAnno.
template <class Record>
nuk::WString* insertedTextOf(const Record& r) {
  return static_cast<nuk::WString*>(const_cast<void*>(r.list.data.text));
}
template <class Record>
nuk::WString* labelOf(const Record& r) {
  return static_cast<nuk::WString*>(const_cast<void*>(r.list.data.hilite.label));
}

}  // namespace anno

#endif  // ANNO_STORE_TEXT_STORE_H
