// IntegerTrie: a left-child/right-sibling trie over a KeyStringMap's
// characters, nodes kept in one vector (compact for the module's small
// key sets: JSON keys, CSS colour names).
#include "anno/nuk/integer_trie.h"

#include <string>

#include "anno/nuk/exception.h"

namespace nuk {

// Constant-initialised (constexpr constructor, constant arguments), so usable from other
// libraries' load-time initialisers.
const KeyStringMap KeyStringMap::urnMap(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._:/");
const KeyStringMap KeyStringMap::lettersAndNumbers(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

IntegerTrie::IntegerTrie(int notFound, const KeyStringMap& charMap, void* /*allocator*/)
    : notFound_(notFound), map_(&charMap), count_(0) {
  nodes_.push_back(Node{-1, -1, 0, -1, false});
}

IntegerTrie::~IntegerTrie() {}

int32_t IntegerTrie::findChild(int32_t node, int symbol) const {
  for (int32_t c = nodes_[static_cast<size_t>(node)].firstChild; c >= 0;
       c = nodes_[static_cast<size_t>(c)].nextSibling)
    if (nodes_[static_cast<size_t>(c)].symbol == symbol) return c;
  return -1;
}

void IntegerTrie::put(const char* key, int value) {
  if (!key) throw Exception(15, "IntegerTrie.put(): null key");
  // Check every character first, so that a refused key changes nothing.
  for (const char* p = key; *p; ++p) {
    if (map_->indexOf(static_cast<unsigned char>(*p)) < 0) {
      std::string msg = "IntegerTrie.put(): key \"";
      msg += key;
      msg += "\" has a character outside the key map";
      throw Exception(15, msg.c_str());
    }
  }
  int32_t node = 0;
  for (const char* p = key; *p; ++p) {
    int symbol = map_->indexOf(static_cast<unsigned char>(*p));
    int32_t child = findChild(node, symbol);
    if (child < 0) {
      child = static_cast<int32_t>(nodes_.size());
      nodes_.push_back(Node{-1, nodes_[static_cast<size_t>(node)].firstChild, 0,
                            static_cast<int16_t>(symbol), false});
      nodes_[static_cast<size_t>(node)].firstChild = child;
    }
    node = child;
  }
  Node& n = nodes_[static_cast<size_t>(node)];
  if (!n.hasValue) ++count_;
  n.hasValue = true;
  n.value = value;
}

int IntegerTrie::get(const char* key) const {
  if (!key) return notFound_;
  int32_t node = 0;
  for (const char* p = key; *p; ++p) {
    int symbol = map_->indexOf(static_cast<unsigned char>(*p));
    if (symbol < 0) return notFound_;
    node = findChild(node, symbol);
    if (node < 0) return notFound_;
  }
  const Node& n = nodes_[static_cast<size_t>(node)];
  return n.hasValue ? n.value : notFound_;
}

}  // namespace nuk
