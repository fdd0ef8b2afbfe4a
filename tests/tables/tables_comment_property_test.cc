// Comments and properties by anchor id, through the exported functions and
// the table classes.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "anno/nuk/string.h"
#include "containers/hash_map.h"
#include "store/store_list_support.h"
#include "tables/comment_table.h"
#include "tables/property_table.h"
#include "util/param_names.h"
#include "util/testutil.h"

namespace {

using anno_test::u16;
using anno_test::u8;

// Checks the comments and the key/value properties kept under an anchor id, first through the
// exported AN functions on an open document, then on AnnoCommentTable and AnnoPropertyTable
// directly. Texts go in as UTF-16 through w or wide and come back as narrow strings through u8, so
// results can be compared with plain literals. The pointer w returns borrows the string's own
// buffer, so the string must be a named object that outlives the call. The larger table tests keep
// a model beside the table, a std::map of the latest values and a HashMap of the key order, and
// compare the two.
const uint16_t* w(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }

class CommentTest : public anno_test::AnnoTest {};

TEST_F(CommentTest, AddReplaceRemove) {
  const uint64_t doc = openText("x\n");
  const std::u16string abc = u16("abc"), other = u16("other");
  ASSERT_AN_OK(ANAddComment(doc, 5, w(abc)));
  const uint16_t* got = AN(ANGetComment(doc, 5));
  ASSERT_NE(nullptr, got);
  EXPECT_EQ('a', got[0]);
  EXPECT_EQ('c', got[2]);
  EXPECT_EQ(0, got[3]);
  ASSERT_AN_OK(ANAddComment(doc, 5, w(other)));
  EXPECT_EQ("other", u8(AN(ANGetComment(doc, 5))));
  // A null text gives ANERR_FAILED both for id 5, whose comment goes away, and for id 6, which
  // never had one. The return code therefore does not tell a removal from a call that changed
  // nothing; only reading the comment back does.
  EXPECT_EQ(ANERR_FAILED, AN(ANAddComment(doc, 5, nullptr)));
  EXPECT_EQ(nullptr, AN(ANGetComment(doc, 5))) << "a null text removes the comment";
  EXPECT_EQ(ANERR_FAILED, AN(ANAddComment(doc, 6, nullptr)));
  EXPECT_EQ(nullptr, AN(ANGetComment(doc, 6)));
  EXPECT_EQ(nullptr, AN(ANGetComment(doc, 1000)));
}

TEST_F(CommentTest, EmptyTextAndSharedBucket) {
  const uint64_t doc = openText("x\n");
  const std::u16string empty, a = u16("sixty-four"), b = u16("sixty-seven");
  // An empty text is a comment like another: the lookup gives a pointer to a terminator, not null.
  // That keeps it apart from a null text, which removes the comment.
  ASSERT_AN_OK(ANAddComment(doc, 1, w(empty)));
  const uint16_t* got = AN(ANGetComment(doc, 1));
  ASSERT_NE(nullptr, got);
  EXPECT_EQ(0, got[0]);
  // Both texts are read back after both adds, so the second id must neither replace the first nor
  // hide it when a lookup meets the two together.
  ASSERT_AN_OK(ANAddComment(doc, 64, w(a)));
  ASSERT_AN_OK(ANAddComment(doc, 67, w(b)));
  EXPECT_EQ("sixty-four", u8(AN(ANGetComment(doc, 64))));
  EXPECT_EQ("sixty-seven", u8(AN(ANGetComment(doc, 67))));
}

TEST_F(CommentTest, DocumentWithoutRecord) {
  const uint64_t raw = openRawText("x\n");
  const std::u16string t = u16("t");
  // The document exists but has no annotation record, so the add reports ANERR_FAILED. The getter
  // returns a pointer and has no code to give; its null looks the same as for an id without a
  // comment.
  EXPECT_EQ(ANERR_FAILED, AN(ANAddComment(raw, 1, w(t))));
  EXPECT_EQ(nullptr, AN(ANGetComment(raw, 1)));
}

TEST(CommentTable, RemoveComment) {
  AnnoCommentTable table;
  const std::u16string t = u16("t");
  // The table itself does tell the cases apart: ANERR_NOTFOUND for an absent id, ANERR_OK for a
  // removal. The size of 0 at the end shows that the entry is gone and not merely blanked.
  EXPECT_EQ(ANERR_NOTFOUND, table.removeComment(3));
  ASSERT_EQ(ANERR_OK, table.addComment(w(t), 3));
  EXPECT_EQ(ANERR_OK, table.removeComment(3));
  EXPECT_EQ(nullptr, table.getComment(3));
  EXPECT_EQ(0u, table.size());
}

class PropertyTest : public anno_test::AnnoTest {};

TEST_F(PropertyTest, SetReplaceAndCount) {
  const uint64_t doc = openText("x\n");
  const std::u16string color = u16("color"), red = u16("red"), blue = u16("blue");
  ASSERT_AN_OK(ANAddAnnoProperty(doc, 3, w(color), w(red)));
  EXPECT_EQ("red", u8(AN(ANGetAnnoProperty(doc, 3, w(color)))));
  EXPECT_EQ(1u, AN(ANGetAnnoPropertyCount(doc, 3)));
  // The caller gets an array to give back with ANFreeAnnoPropertyKeys. The key objects in it stay
  // with the document: key is remembered past the free and must turn up again in the next array.
  const ANPROPERTYKEY** keys = AN(ANGetAnnoPropertyKeys(doc, 3));
  ASSERT_NE(nullptr, keys);
  const ANPROPERTYKEY* key = keys[0];
  EXPECT_EQ("color", u8(ANTextChars(key)));
  ANFreeAnnoPropertyKeys(keys);
  // Setting the same key text again changes the value in place, so the count stays 1 instead of
  // going to 2.
  ASSERT_AN_OK(ANAddAnnoProperty(doc, 3, w(color), w(blue)));
  EXPECT_EQ("blue", u8(AN(ANGetAnnoProperty(doc, 3, w(color)))));
  EXPECT_EQ(1u, AN(ANGetAnnoPropertyCount(doc, 3)));
  keys = AN(ANGetAnnoPropertyKeys(doc, 3));
  EXPECT_EQ(key, keys[0]) << "the key stored first stays";
  ANFreeAnnoPropertyKeys(keys);
}

TEST_F(PropertyTest, IdsAreIndependent) {
  const uint64_t doc = openText("x\n");
  const std::u16string k = u16("k"), a = u16("a"), b = u16("b");
  ASSERT_AN_OK(ANAddAnnoProperty(doc, 3, w(k), w(a)));
  // Id 4 uses the same key text as id 3 with another value; a lookup that went by key alone would
  // give "b" for both.
  ASSERT_AN_OK(ANAddAnnoProperty(doc, 4, w(k), w(b)));
  EXPECT_EQ("a", u8(AN(ANGetAnnoProperty(doc, 3, w(k)))));
  EXPECT_EQ("b", u8(AN(ANGetAnnoProperty(doc, 4, w(k)))));
  const std::u16string missing = u16("missing");
  EXPECT_EQ(nullptr, AN(ANGetAnnoProperty(doc, 3, w(missing))));
  EXPECT_EQ(nullptr, AN(ANGetAnnoProperty(doc, 5, w(k))));
  // An id without properties has a count of 0 and a null key array, not an empty one. Callers may
  // pass that null straight on to the free function, as the last line does.
  EXPECT_EQ(0u, AN(ANGetAnnoPropertyCount(doc, 5)));
  EXPECT_EQ(nullptr, AN(ANGetAnnoPropertyKeys(doc, 5)));
  ANFreeAnnoPropertyKeys(nullptr);
}

TEST_F(PropertyTest, KeysComeInHashOrder) {
  const uint64_t doc = openText("x\n");
  std::vector<std::u16string> names;
  for (const char* n : {"zeta", "alpha", "mid", "beta", "omega", "k1", "k2"})
    names.push_back(u16(n));
  for (const auto& n : names) ASSERT_AN_OK(ANAddAnnoProperty(doc, 9, w(n), w(n)));
  // This has to stop the test on a mismatch, since the loop below indexes the returned keys up to
  // names.size().
  ASSERT_EQ(names.size(), AN(ANGetAnnoPropertyCount(doc, 9)));
  // The expected order: by bucket of the mixed hash, then chain order.
  anno::HashMap<nuk::Object*, unsigned> order(128);
  std::vector<nuk::WString> strings;
  strings.reserve(names.size());
  for (const auto& n : names) strings.emplace_back(w(n));
  // The map stores the addresses of the elements, so it is filled after the last emplace_back; a
  // later reallocation of strings would leave it with dangling keys. The order of the puts repeats
  // the order of the adds, because keys in one bucket come out in chain order.
  for (auto& s : strings) order.put(&s, 0);
  nuk::Object** expected = order.keys();
  const ANPROPERTYKEY** keys = AN(ANGetAnnoPropertyKeys(doc, 9));
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(u8(static_cast<nuk::WString*>(expected[i])->chars()), u8(ANTextChars(keys[i]))) << i;
  // The array from keys() belongs to the caller, but the objects it points to are elements of
  // strings and must not be deleted here.
  delete[] expected;
  ANFreeAnnoPropertyKeys(keys);
}

TEST_F(PropertyTest, EmptyAndNullTexts) {
  const uint64_t doc = openText("x\n");
  const std::u16string k = u16("k"), empty;
  ASSERT_AN_OK(ANAddAnnoProperty(doc, 1, w(k), w(empty)));
  const uint16_t* v = AN(ANGetAnnoProperty(doc, 1, w(k)));
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(0, v[0]);
  // A null text is the empty text.
  ASSERT_AN_OK(ANAddAnnoProperty(doc, 2, nullptr, w(k)));
  EXPECT_EQ("k", u8(AN(ANGetAnnoProperty(doc, 2, w(empty)))));
  EXPECT_EQ("k", u8(AN(ANGetAnnoProperty(doc, 2, nullptr))));
  ASSERT_AN_OK(ANAddAnnoProperty(doc, 2, w(k), nullptr));
  EXPECT_EQ("", u8(AN(ANGetAnnoProperty(doc, 2, w(k)))));
  // The two properties are the one under the empty key and the one under "k". The null value of
  // the latter still created a property, where a null comment text would have removed something.
  EXPECT_EQ(2u, AN(ANGetAnnoPropertyCount(doc, 2)));
  EXPECT_EQ(nullptr, ANTextChars(nullptr));
}

TEST_F(PropertyTest, DocumentWithoutRecord) {
  const uint64_t raw = openRawText("x\n");
  const std::u16string k = u16("k");
  EXPECT_EQ(ANERR_FAILED, AN(ANAddAnnoProperty(raw, 1, w(k), w(k))));
  EXPECT_EQ(nullptr, AN(ANGetAnnoProperty(raw, 1, w(k))));
  EXPECT_EQ(0u, AN(ANGetAnnoPropertyCount(raw, 1)));
  EXPECT_EQ(nullptr, AN(ANGetAnnoPropertyKeys(raw, 1)));
}

// The returned WString is a temporary in the calls below, and its chars() pointer dies with the
// full expression. The table therefore has to hold its own copy of key and value by the time
// setProperty returns.
nuk::WString wide(const std::string& ascii) { return nuk::WString(ascii.c_str()); }

// Values read back while others are set, replaced by shorter, longer and
// empty texts: every answer is the latest value of its key, and a value's
// pointer survives everything but setting that property again.
TEST(PropertyTable, ValuesStayWhileTheTableGrows) {
  AnnoPropertyTable table;
  struct Case {
    unsigned id;
    const char* key;
    std::string value;
  };
  const std::string longText(70000, 'L');  // larger than any chunk of values
  // The order matters: id 1's "hit" shrinks from "1 of 3" to "1/3", its "search" grows from "hit"
  // to "found", id 2's 70000 characters become six, and id 3's "empty" goes from empty to "now"
  // and back.
  const std::vector<Case> sets = {
      {1, "search", "hit"},   {1, "hit", "1 of 3"}, {2, "search", "hit"},
      {2, "hit", longText},   {3, "empty", ""},     {1, "hit", "1/3"},
      {1, "search", "found"}, {3, "empty", "now"},  {2, "hit", "2 of 3"},
      {3, "other", "x"},      {3, "empty", ""},     {2, "search", std::string(300, 's')},
  };
  std::map<std::pair<unsigned, std::string>, std::string> latest;
  std::map<std::pair<unsigned, std::string>, const uint16_t*> pointers;
  for (size_t n = 0; n < sets.size(); ++n) {
    const Case& c = sets[n];
    table.setProperty(c.id, wide(c.key).chars(), wide(c.value).chars());
    latest[{c.id, c.key}] = c.value;
    // The pointer is taken anew only for the property just set. The others keep the one from their
    // own last set, so the loop below fails if storing this value moved any of them.
    pointers[{c.id, c.key}] = table.getProperty(c.id, wide(c.key).chars());
    for (const auto& kv : latest) {
      SCOPED_TRACE("after set " + std::to_string(n) + ": id " + std::to_string(kv.first.first) +
                   ", key " + kv.first.second);
      const uint16_t* got = table.getProperty(kv.first.first, wide(kv.first.second).chars());
      EXPECT_EQ(pointers[kv.first], got);
      EXPECT_EQ(kv.second, u8(got));
    }
  }
  // The twelve sets name six different pairs of id and key, two for each of the ids 1, 2 and 3;
  // the other six replaced a value.
  EXPECT_EQ(2u, table.propertyCount(1));
  EXPECT_EQ(2u, table.propertyCount(2));
  EXPECT_EQ(2u, table.propertyCount(3));
  EXPECT_EQ(0u, table.propertyCount(4));
  EXPECT_EQ(nullptr, table.propertyKeys(4));
}

// A key text is kept once: equal keys of any id are the same key object,
// and a key that no id has is found nowhere.
TEST(PropertyTable, EqualKeysAreOneObject) {
  AnnoPropertyTable table;
  const nuk::WString k("k"), other("other"), v("v");
  table.setProperty(1, k.chars(), v.chars());
  table.setProperty(2, other.chars(), v.chars());
  table.setProperty(2, k.chars(), v.chars());
  const nuk::WString** one = table.propertyKeys(1);
  const nuk::WString** two = table.propertyKeys(2);
  // Id 2 has two keys whose order follows their hashes, so k is looked for in both places.
  const nuk::WString* kInTwo = two[0]->equals(k) ? two[0] : two[1];
  EXPECT_EQ(one[0], kInTwo);
  AnnoPropertyTable::freePropertyKeys(one);
  AnnoPropertyTable::freePropertyKeys(two);
  // The key text "other" is known to the table through id 2, yet id 1 has no such property and
  // must answer null.
  EXPECT_EQ(nullptr, table.getProperty(1, other.chars()));
  const nuk::WString missing("missing");
  EXPECT_EQ(nullptr, table.getProperty(1, missing.chars()));
}

// The parameter seeds the generator, so the names, their number and the sequence of sets can be
// repeated from the seed.
class PropertyKeyOrderTest : public ::testing::TestWithParam<uint32_t> {};

// Lists, set key by key, short and long (past the length at which a list
// is no longer scanned, past the map's growth), hand out their keys in the
// order of the 128-bucket map of the same keys, and find every value.
TEST_P(PropertyKeyOrderTest, KeysComeInTheMapsOrder) {
  std::mt19937 rng(GetParam());
  for (int round = 0; round < store_test::randomSteps(20); ++round) {
    AnnoPropertyTable table;
    anno::HashMap<nuk::Object*, unsigned> order(128);
    std::deque<nuk::WString> names;
    // Rounds take turns in size: up to 12 names in rounds 0, 3, 6, up to 100 in rounds 1, 4, 7,
    // and up to 400 in rounds 2, 5, 8. Numbers are drawn from 1000, so two names may have equal
    // texts in different objects.
    const uint32_t nameCount = 1 + rng() % (round % 3 == 0 ? 12 : round % 3 == 1 ? 100 : 400);
    for (uint32_t i = 0; i < nameCount; ++i)
      names.emplace_back(("p" + std::to_string(rng() % 1000)).c_str());
    std::map<std::u16string, std::string> values;
    const uint32_t sets = 1 + rng() % (2 * nameCount);
    for (uint32_t s = 0; s < sets; ++s) {
      nuk::WString& name = names[rng() % nameCount];
      const std::string value = std::to_string(s);
      table.setProperty(7, name.chars(), wide(value).chars());
      values[std::u16string(reinterpret_cast<const char16_t*>(name.chars()))] = value;
      // A key enters the model at its first set only. The table keeps the key stored first when a
      // value is replaced, so a second put could make the model differ in a way the table does
      // not.
      if (!order.containsKey(&name)) order.put(&name, s);
    }
    const uint32_t count = table.propertyCount(7);
    // Both arrays are read up to count below, so a difference in size must end the test here.
    ASSERT_EQ(order.size(), count);
    nuk::Object** expected = order.keys();
    const nuk::WString** keys = table.propertyKeys(7);
    for (uint32_t i = 0; i < count; ++i) {
      EXPECT_TRUE(keys[i]->equals(*expected[i])) << "key " << i << " of " << count;
      const std::u16string key(reinterpret_cast<const char16_t*>(keys[i]->chars()));
      EXPECT_EQ(values[key], u8(table.getProperty(7, keys[i]->chars()))) << "key " << i;
    }
    AnnoPropertyTable::freePropertyKeys(keys);
    delete[] expected;
  }
}

// Each seed becomes a test of its own, so a failing one can be run alone.
INSTANTIATE_TEST_SUITE_P(Seeds, PropertyKeyOrderTest,
                         ::testing::ValuesIn(store_test::randomSeeds({20261224, 15, 42})),
                         test_names::BySeed());

}  // namespace
