// nuk::IntegerTrie over both key maps: found, not found, replaced values,
// characters outside the map.
#include <gtest/gtest.h>

#include <string>

#include "anno/nuk/exception.h"
#include "anno/nuk/integer_trie.h"

namespace {

// Checks the two character sets, then tries built over them. The sets decide what a key may be: a
// character whose indexOf is below 0 makes get answer the not-found value, while put throws. That
// value is handed to the constructor, so the tests store only values that differ from it.
TEST(NukKeyStringMap, Alphabets) {
  const nuk::KeyStringMap& urn = nuk::KeyStringMap::urnMap;
  const nuk::KeyStringMap& ln = nuk::KeyStringMap::lettersAndNumbers;
  // 62 is 26 + 26 + 10 for both cases and the digits; urnMap adds the five signs - . _ : / and
  // comes to 67.
  EXPECT_EQ(67, urn.size());
  EXPECT_EQ(62, ln.size());
  for (char c : std::string("azAZ09-._:/")) EXPECT_GE(urn.indexOf(c), 0) << c;
  for (char c : std::string(" \t\"#$%&'()*+,;<=>?@[\\]^`{|}~\x7f\x80\xff")) {
    // Without the cast, \x80 and \xff would be negative where char is signed.
    EXPECT_LT(urn.indexOf(static_cast<unsigned char>(c)), 0) << static_cast<int>(c);
    EXPECT_LT(ln.indexOf(static_cast<unsigned char>(c)), 0);
  }
  for (char c : std::string("-._:/")) EXPECT_LT(ln.indexOf(c), 0) << c;
  EXPECT_NE(ln.indexOf('a'), ln.indexOf('A'));  // no folding
  EXPECT_LT(urn.indexOf(0), 0);
}

TEST(NukIntegerTrie, PutGetOverUrnMap) {
  nuk::IntegerTrie trie(-1, nuk::KeyStringMap::urnMap);
  trie.put("type", 1);
  trie.put("hl-text", 2);
  trie.put("urn:x.y/z_w", 3);
  trie.put("t", 4);
  trie.put("typeface", 5);
  trie.put("", 6);
  EXPECT_EQ(1, trie.get("type"));
  EXPECT_EQ(2, trie.get("hl-text"));
  EXPECT_EQ(3, trie.get("urn:x.y/z_w"));
  EXPECT_EQ(4, trie.get("t"));
  EXPECT_EQ(5, trie.get("typeface"));
  EXPECT_EQ(6, trie.get(""));
  EXPECT_EQ(-1, trie.get("typ"));    // prefix only
  EXPECT_EQ(-1, trie.get("types"));  // longer
  EXPECT_EQ(-1, trie.get("Type"));   // case matters
  EXPECT_EQ(-1, trie.get("ty pe"));  // outside the map
  EXPECT_EQ(-1, trie.get("t\xc3\xa9"));
  EXPECT_EQ(-1, trie.get(nullptr));
  trie.put("type", 10);
  EXPECT_EQ(10, trie.get("type"));
  // Seven puts but six keys: the second put of "type" replaced the value.
  EXPECT_EQ(6, trie.size());
}

TEST(NukIntegerTrie, LettersAndNumbersRefusesOtherCharacters) {
  nuk::IntegerTrie colors(-1, nuk::KeyStringMap::lettersAndNumbers);
  colors.put("red", 0x0000FF);
  colors.put("aliceblue", 0xFFF8F0);
  colors.put("gray50", 7);
  EXPECT_EQ(0x0000FF, colors.get("red"));
  EXPECT_EQ(0xFFF8F0, colors.get("aliceblue"));
  EXPECT_EQ(7, colors.get("gray50"));
  EXPECT_EQ(-1, colors.get("re"));
  EXPECT_EQ(-1, colors.get("light-blue"));
  EXPECT_EQ(-1, colors.get("#ff0000"));
  for (const char* bad : {"light-blue", "a b", "x.y", "\xc3\xa9"}) {
    try {
      colors.put(bad, 1);
      ADD_FAILURE() << "put accepted " << bad;
    } catch (const nuk::Exception& e) {
      EXPECT_EQ(15u, e.code());
    }
    EXPECT_EQ(-1, colors.get(bad));
  }
  EXPECT_THROW(colors.put(nullptr, 1), nuk::Exception);
  // Three good keys; the four bad ones and the null key added nothing.
  EXPECT_EQ(3, colors.size());
  EXPECT_EQ(-1, colors.get("light"));  // a refused put leaves nothing behind
}

TEST(NukIntegerTrie, ManyKeys) {
  nuk::IntegerTrie trie(-7, nuk::KeyStringMap::lettersAndNumbers, nullptr);
  for (int i = 0; i < 5000; ++i) trie.put(("k" + std::to_string(i * 7919)).c_str(), i);
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(i, trie.get(("k" + std::to_string(i * 7919)).c_str()));
  // 1 is no multiple of 7919, so "k1" was never stored, though it starts stored keys such as
  // "k15838" (i = 2).
  EXPECT_EQ(-7, trie.get("k1"));
  EXPECT_EQ(-7, trie.notFound());
}

}  // namespace
