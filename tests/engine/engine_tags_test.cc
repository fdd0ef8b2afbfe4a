// Tags in the reference engine's chunker: every tag of a type in document
// order with the item that closes it, for nested, overlapping, unclosed
// and cross-section tags, and the bounds of the tag record buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../platform/engine/testing/engine_test_support.h"

namespace {

using engine_test::EngineTest;
using engine_test::kNone;

constexpr uint32_t kA = 0x8003000C;
constexpr uint32_t kB = 0x801D0010;

struct Tag {
  uint32_t start, end;
  bool operator==(const Tag& o) const { return start == o.start && end == o.end; }
};

std::ostream& operator<<(std::ostream& os, const Tag& t) {
  return os << std::hex << "{0x" << t.start << ", 0x" << t.end << "}";
}

std::vector<Tag> tagsOf(uint64_t ch, uint32_t type) {
  uint32_t n = CHGetTagTypeListSize(ch, type, 1);
  std::vector<uint32_t> words(3 * n + 3, 0xA5A5A5A5);
  EXPECT_EQ(0u, CHGetTagsOfType(ch, type, words.data(), n));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(0xA5A5A5A5u, words[3 * n + k]);
  std::vector<Tag> tags;
  for (uint32_t i = 0; i < n; ++i) {
    EXPECT_EQ(0u, words[3 * i + 2]);
    tags.push_back(Tag{words[3 * i], words[3 * i + 1]});
  }
  return tags;
}

TEST_F(EngineTest, NestedTagsOfOneTypeCloseInnermostFirst) {
  // 0 tag A, 1 "a", 2 tag A, 3 "b", 4 end A, 5 "c", 6 end A
  uint64_t ch =
      chunkerOf(openFixture(R"({"items":[{"tag":"0x8003000C"},"a",{"tag":"0x8003000C"},"b",)"
                            R"({"endtag":"0x8003000C"},"c",{"endtag":"0x8003000C"}]})"));
  EXPECT_EQ((std::vector<Tag>{{0, 6}, {2, 4}}), tagsOf(ch, kA));
}

TEST_F(EngineTest, TagsOfDifferentTypesMayOverlap) {
  // 0 tag A, 1 tag B, 2 "x", 3 end A, 4 "y", 5 end B
  uint64_t ch = chunkerOf(openFixture(R"({"items":[{"tag":"0x8003000C"},{"tag":"0x801D0010"},"x",)"
                                      R"({"endtag":"0x8003000C"},"y",{"endtag":"0x801D0010"}]})"));
  EXPECT_EQ((std::vector<Tag>{{0, 3}}), tagsOf(ch, kA));
  EXPECT_EQ((std::vector<Tag>{{1, 5}}), tagsOf(ch, kB));
  EXPECT_EQ(0u, CHGetTagTypeListSize(ch, 0x80020008, 1));
}

TEST_F(EngineTest, AnUnclosedTagHasNoClosingItemAndAStrayEndClosesNothing) {
  // 0 end A (stray), 1 tag A, 2 "x", 3 tag A, 4 end A
  uint64_t ch =
      chunkerOf(openFixture(R"({"items":[{"endtag":"0x8003000C"},{"tag":"0x8003000C"},"x",)"
                            R"({"tag":"0x8003000C"},{"endtag":"0x8003000C"}]})"));
  EXPECT_EQ((std::vector<Tag>{{1, kNone}, {3, 4}}), tagsOf(ch, kA));
}

TEST_F(EngineTest, TagsMayCloseInALaterSection) {
  uint64_t ch = chunkerOf(openFixture(R"({"sections":[["a",{"tag":"0x8003000C"},"b"],[],)"
                                      R"(["c",{"endtag":"0x8003000C"},{"tag":"0x8003000C"}]]})"));
  EXPECT_EQ((std::vector<Tag>{{0x00001, 0x20001}, {0x20002, kNone}}), tagsOf(ch, kA));
}

TEST_F(EngineTest, FollowingNextIdsFromATagReachesItsClosingItem) {
  // The walk that builds annotations from tags: from the tag's own item
  // along next ids to the first tag end of its type.
  uint64_t ch = chunkerOf(
      openFixture(R"({"sections":[[{"tag":"0x8003000C"},"a",{"object":1}],)"
                  R"([{"break":1},{"endtag":"0x801D0010"},{"endtag":"0x8003000C"},"z"]]})"));
  std::vector<Tag> tags = tagsOf(ch, kA);
  ASSERT_EQ(1u, tags.size());
  uint32_t id = tags[0].start, next = 0;
  CHITEM item;
  for (int steps = 0; steps < 10; ++steps, id = next) {
    ASSERT_EQ(0u, CHGetChangeItem(ch, id, &item, &next));
    if (item.type == 68 && item.value[0] == kA) break;
  }
  EXPECT_EQ(tags[0].end, id);
  EXPECT_EQ(0x10003u, next);  // the item after the closing one
}

TEST_F(EngineTest, TheRecordBufferIsFilledOnlyAsFarAsAsked) {
  uint64_t ch = chunkerOf(openFixture(R"({"items":[{"tag":1},{"endtag":1},{"tag":1},{"tag":1}]})"));
  ASSERT_EQ(3u, CHGetTagTypeListSize(ch, 1, 1));
  uint32_t words[12];
  std::fill(words, words + 12, 0xA5A5A5A5u);
  EXPECT_EQ(0u, CHGetTagsOfType(ch, 1, words, 2));
  EXPECT_EQ(0u, words[0]);
  EXPECT_EQ(1u, words[1]);
  EXPECT_EQ(2u, words[3]);
  EXPECT_EQ(0xA5A5A5A5u, words[6]);

  // Asking for more than there are fills what there is and says so.
  std::fill(words, words + 12, 0xA5A5A5A5u);
  EXPECT_EQ(25u, CHGetTagsOfType(ch, 1, words, 4));
  EXPECT_EQ(3u, words[6]);
  EXPECT_EQ(kNone, words[7]);
  EXPECT_EQ(0xA5A5A5A5u, words[9]);
  EXPECT_EQ(15u, CHGetTagsOfType(ch, 1, nullptr, 1));
  EXPECT_EQ(0u, CHGetTagsOfType(ch, 1, nullptr, 0));
}

}  // namespace
