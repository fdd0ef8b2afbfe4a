// IntegerTrie: a map from short keys to integers, as a trie over the
// characters of a KeyStringMap (the alphabet a key may use).
#ifndef NUK_INTEGER_TRIE_H_
#define NUK_INTEGER_TRIE_H_

#include <cstdint>
#include <vector>

#include "anno/nuk/config.h"

namespace nuk {

// The set of characters a key may hold, each with its index 0 .. size()-1.
// Characters are matched exactly (no case folding).
class NUK_API KeyStringMap {
 public:
  // `alphabet`: the allowed characters, zero-terminated, each once.
  constexpr explicit KeyStringMap(const char* alphabet) : index_(), size_(0) {
    for (int i = 0; i < 256; ++i) index_[i] = -1;
    for (const char* p = alphabet; *p; ++p) {
      unsigned char c = static_cast<unsigned char>(*p);
      if (index_[c] < 0) index_[c] = static_cast<int16_t>(size_++);
    }
  }
  // Index of `c` in the alphabet, or -1 when `c` is not in it.
  int indexOf(unsigned char c) const { return index_[c]; }
  // Number of characters in the alphabet.
  int size() const { return size_; }

  // a-z, A-Z, 0-9 and the characters - . _ : /
  static const KeyStringMap urnMap;
  // a-z, A-Z and 0-9.
  static const KeyStringMap lettersAndNumbers;

 private:
  int16_t index_[256];
  int size_;
};

class NUK_API IntegerTrie {
 public:
  // `notFound` is the answer of get() for an absent key. `charMap` must
  // outlive the trie. `allocator` is accepted for interface compatibility
  // and not used (nodes come from the C++ heap).
  IntegerTrie(int notFound, const KeyStringMap& charMap, void* allocator = nullptr);
  IntegerTrie(const IntegerTrie&) = delete;
  IntegerTrie& operator=(const IntegerTrie&) = delete;
  ~IntegerTrie();

  // Maps the zero-terminated `key` to `value` (replacing an earlier value).
  // The empty key is allowed. Throws nuk::Exception 15 for a null key or a
  // character outside the map; the trie is unchanged then.
  void put(const char* key, int value);
  // The value of `key`; notFound for an absent or null key, or one with a
  // character outside the map. Never throws.
  int get(const char* key) const;
  // Number of keys stored.
  int size() const { return count_; }
  int notFound() const { return notFound_; }

 private:
  struct Node {
    int32_t firstChild;   // index into nodes_, -1 when none
    int32_t nextSibling;  // index into nodes_, -1 when none
    int32_t value;
    int16_t symbol;  // character index in the map (root: -1)
    bool hasValue;
  };
  int32_t findChild(int32_t node, int symbol) const;

  int notFound_;
  const KeyStringMap* map_;
  std::vector<Node> nodes_;  // nodes_[0] is the root
  int count_;
};

}  // namespace nuk

#endif  // NUK_INTEGER_TRIE_H_
