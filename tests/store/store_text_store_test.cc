// The interned annotation texts: one string per distinct text, use counts,
// release, and stable pointers across growth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/text_store.h"

namespace {

TEST(TextStore, SameTextIsStoredOnce) {
  AnnoTextStore store;
  nuk::WString a("abc"), again("abc"), other("abd");
  nuk::WString* first = store.addAnnoText(&a);
  ASSERT_NE(nullptr, first);
  EXPECT_NE(&a, first) << "the store keeps its own copy";
  EXPECT_EQ(first, store.addAnnoText(&again));
  EXPECT_EQ(1u, store.size());
  // The count is looked up by characters, so the caller's own string serves as the key; the two
  // adds of "abc" give 2.
  EXPECT_EQ(2u, store.useCount(a));
  nuk::WString* second = store.addAnnoText(&other);
  EXPECT_NE(first, second);
  EXPECT_EQ(2u, store.size());
}

TEST(TextStore, LastReleaseDestroysTheText) {
  AnnoTextStore store;
  nuk::WString a("abc");
  nuk::WString* stored = store.addAnnoText(&a);
  store.addAnnoText(&a);
  store.releaseAnnoText(stored);
  EXPECT_EQ(1u, store.useCount(a));
  EXPECT_EQ(3, stored->length()) << "still valid";
  // Takes the count from 1 to 0 and drops the entry, so stored must not be read from here on; the
  // checks below look the text up through a instead.
  store.releaseAnnoText(stored);
  EXPECT_EQ(0u, store.useCount(a));
  EXPECT_EQ(0u, store.size());
  // Releasing it once more, by its characters, changes nothing.
  store.releaseAnnoText(&a);
  nuk::WString never("never");
  // Releasing a text that was never added, or null, must leave the store empty rather than create
  // an entry or wrap a count.
  store.releaseAnnoText(&never);
  store.releaseAnnoText(nullptr);
  EXPECT_EQ(0u, store.size());
}

TEST(TextStore, EmptyTextIsInterned) {
  AnnoTextStore store;
  nuk::WString empty;
  nuk::WString* stored = store.addAnnoText(&empty);
  ASSERT_NE(nullptr, stored);
  EXPECT_EQ(0, stored->length());
  EXPECT_EQ(stored, store.addAnnoText(&empty));
  EXPECT_EQ(2u, store.useCount(empty));
}

TEST(TextStore, PointersSurviveGrowth) {
  AnnoTextStore store;
  std::vector<nuk::WString*> stored;
  for (int i = 0; i < 7; ++i) {
    // Each t dies at the end of its pass, so the collected pointers hold only because the store
    // keeps copies.
    nuk::WString t(("text" + std::to_string(i)).c_str());
    stored.push_back(store.addAnnoText(&t));
  }
  EXPECT_EQ(16u, store.bucketCount());
  nuk::WString eighth("eighth");
  // Seven texts fit in 16 buckets; the eighth distinct one doubles them to 32.
  store.addAnnoText(&eighth);
  EXPECT_EQ(32u, store.bucketCount());
  for (int i = 0; i < 7; ++i) {
    nuk::WString t(("text" + std::to_string(i)).c_str());
    EXPECT_EQ(stored[i], store.addAnnoText(&t)) << i;
  }
}

}  // namespace
