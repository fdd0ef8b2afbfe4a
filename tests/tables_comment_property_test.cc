// Comments and properties by anchor id, through the exported functions and
// the table classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anno/nuk/string.h"
#include "tables/comment_table.h"
#include "tables/property_table.h"
#include "util/testutil.h"

namespace {

using anno_test::u16;
using anno_test::u8;

// Covers comments and properties of an anchor id, mainly through the exported functions, with two
// short tests that call the table classes themselves. A test opens a document with openText, or
// with openRawText for one that has no annotation record, stores UTF-16 texts and reads them back
// through u8. The pointer from w is valid as long as the string it was given, which is why the
// texts are named locals. Key arrays handed out by the functions are returned through
// ANFreeAnnoPropertyKeys.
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
  // The terminator is checked as well, so the stored text must end right after its three
  // characters.
  EXPECT_EQ(0, got[3]);
  ASSERT_AN_OK(ANAddComment(doc, 5, w(other)));
  EXPECT_EQ("other", u8(AN(ANGetComment(doc, 5))));
  // Removal is seen in the lookup that follows, not in the code: ANERR_FAILED is also the answer
  // for id 6, which had no comment to lose.
  EXPECT_EQ(ANERR_FAILED, AN(ANAddComment(doc, 5, nullptr)));
  EXPECT_EQ(nullptr, AN(ANGetComment(doc, 5))) << "a null text removes the comment";
  EXPECT_EQ(ANERR_FAILED, AN(ANAddComment(doc, 6, nullptr)));
  EXPECT_EQ(nullptr, AN(ANGetComment(doc, 6)));
  EXPECT_EQ(nullptr, AN(ANGetComment(doc, 1000)));
}

TEST_F(CommentTest, EmptyTextAndSharedBucket) {
  const uint64_t doc = openText("x\n");
  const std::u16string empty, a = u16("sixty-four"), b = u16("sixty-seven");
  ASSERT_AN_OK(ANAddComment(doc, 1, w(empty)));
  const uint16_t* got = AN(ANGetComment(doc, 1));
  ASSERT_NE(nullptr, got);
  // A zero first character behind a non-null pointer is an empty comment; an id without a comment
  // gives a null pointer.
  EXPECT_EQ(0, got[0]);
  ASSERT_AN_OK(ANAddComment(doc, 64, w(a)));
  ASSERT_AN_OK(ANAddComment(doc, 67, w(b)));
  EXPECT_EQ("sixty-four", u8(AN(ANGetComment(doc, 64))));
  EXPECT_EQ("sixty-seven", u8(AN(ANGetComment(doc, 67))));
}

TEST_F(CommentTest, DocumentWithoutRecord) {
  const uint64_t raw = openRawText("x\n");
  const std::u16string t = u16("t");
  // Without a record there is nowhere to put the comment, and the later lookup answers null as for
  // an unknown id.
  EXPECT_EQ(ANERR_FAILED, AN(ANAddComment(raw, 1, w(t))));
  EXPECT_EQ(nullptr, AN(ANGetComment(raw, 1)));
}

TEST(CommentTable, RemoveComment) {
  AnnoCommentTable table;
  const std::u16string t = u16("t");
  // The first removal runs on an empty table and must report the absence; the same call after the
  // add succeeds and brings the size back to 0.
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
  const ANPROPERTYKEY** keys = AN(ANGetAnnoPropertyKeys(doc, 3));
  ASSERT_NE(nullptr, keys);
  const ANPROPERTYKEY* key = keys[0];
  EXPECT_EQ("color", u8(ANTextChars(key)));
  // Frees the array while the key object lives on in the document, which the comparison with the
  // second array relies on.
  ANFreeAnnoPropertyKeys(keys);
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
  // The same key under two ids must hold two values, so the id is part of the lookup.
  ASSERT_AN_OK(ANAddAnnoProperty(doc, 4, w(k), w(b)));
  EXPECT_EQ("a", u8(AN(ANGetAnnoProperty(doc, 3, w(k)))));
  EXPECT_EQ("b", u8(AN(ANGetAnnoProperty(doc, 4, w(k)))));
  const std::u16string missing = u16("missing");
  EXPECT_EQ(nullptr, AN(ANGetAnnoProperty(doc, 3, w(missing))));
  EXPECT_EQ(nullptr, AN(ANGetAnnoProperty(doc, 5, w(k))));
  EXPECT_EQ(0u, AN(ANGetAnnoPropertyCount(doc, 5)));
  // No properties means a null array, and the free function has to accept it.
  EXPECT_EQ(nullptr, AN(ANGetAnnoPropertyKeys(doc, 5)));
  ANFreeAnnoPropertyKeys(nullptr);
}

TEST_F(PropertyTest, KeysComeInHashOrder) {
  const uint64_t doc = openText("x\n");
  std::vector<std::u16string> names;
  for (const char* n : {"zeta", "alpha", "mid", "beta", "omega", "k1", "k2"})
    names.push_back(u16(n));
  for (const auto& n : names) ASSERT_AN_OK(ANAddAnnoProperty(doc, 9, w(n), w(n)));
  // Guards the index loop below, which reads as many returned keys as there are names.
  ASSERT_EQ(names.size(), AN(ANGetAnnoPropertyCount(doc, 9)));
  // The expected order: by bucket of the mixed hash, then chain order.
  nuk::HashMap<nuk::Object*, unsigned> order(128);
  std::vector<nuk::WString> strings;
  strings.reserve(names.size());
  for (const auto& n : names) strings.emplace_back(w(n));
  // The map is keyed by addresses into strings, so no element may be added after this point. The
  // keys are put in the order in which the properties were added, as that decides the order within
  // a bucket.
  for (auto& s : strings) order.put(&s, 0);
  nuk::Object** expected = order.keys();
  const ANPROPERTYKEY** keys = AN(ANGetAnnoPropertyKeys(doc, 9));
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(u8(static_cast<nuk::WString*>(expected[i])->chars()), u8(ANTextChars(keys[i]))) << i;
  // Only the array is released; its pointers lead to elements of strings.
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
  // Counts the empty key and "k". Setting "k" to a null value stored an empty text and did not
  // drop the property.
  EXPECT_EQ(2u, AN(ANGetAnnoPropertyCount(doc, 2)));
  EXPECT_EQ(nullptr, ANTextChars(nullptr));
}

TEST_F(PropertyTest, DocumentWithoutRecord) {
  const uint64_t raw = openRawText("x\n");
  const std::u16string k = u16("k");
  // The setter reports an error, while the readers fall back to null, 0 and null, the same answers
  // as for an id without properties.
  EXPECT_EQ(ANERR_FAILED, AN(ANAddAnnoProperty(raw, 1, w(k), w(k))));
  EXPECT_EQ(nullptr, AN(ANGetAnnoProperty(raw, 1, w(k))));
  EXPECT_EQ(0u, AN(ANGetAnnoPropertyCount(raw, 1)));
  EXPECT_EQ(nullptr, AN(ANGetAnnoPropertyKeys(raw, 1)));
}

// Gives id 1 a list with one property, then puts an empty list in its place. The table takes over
// fresh, so the test never deletes it and may use the pointer only while the table holds that
// list.
TEST(PropertyTable, ReplacingAListDestroysTheOldOne) {
  AnnoPropertyTable table;
  const nuk::WString k("k"), v("v");
  ASSERT_EQ(ANERR_OK, table.setProperty(1, k, v));
  auto* fresh = new AnnoPropertyList();
  ASSERT_EQ(ANERR_OK, table.setPropertyList(1, fresh));
  EXPECT_EQ(fresh, table.getPropertyList(1));
  // The property lived in the former list and must not carry over into the new one.
  EXPECT_EQ(nullptr, table.getProperty(1, k));
  EXPECT_EQ(ANERR_OK, table.setProperty(1, k, v));
  // Read through the raw pointer, this shows that the last setProperty went into the list handed
  // over, not into another one made for the id.
  EXPECT_EQ(1u, fresh->size());
}

}  // namespace
