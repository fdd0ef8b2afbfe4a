// ANNextChunkerPos (character by character inside text items, item by item
// elsewhere, in either numbering) and ANNextAnchorId.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mapping/mapping_fixture.h"

namespace {

using namespace mapping_test;
using anno_test::AnnoTest;
using anno_test::pos;

constexpr uint32_t kMainNumbering = 0x800000;

bool samePos(const ANNOPOS& a, const ANNOPOS& b) {
  return a.itemId == b.itemId && a.charId == b.charId && a.kind == b.kind &&
         a.textIndex == b.textIndex;
}

std::string show(const ANNOPOS& p) {
  char text[64];
  std::snprintf(text, sizeof text, "{%08x %08x %u %u}", p.itemId, p.charId, p.kind, p.textIndex);
  return text;
}

// The positions a walk must visit: every character of a text item in the
// numbering that `flags` chooses, every other item as a whole.
std::vector<ANNOPOS> expectedWalk(uint64_t doc, uint32_t flags) {
  std::vector<ANNOPOS> out;
  for (const ENGINEITEM& item : allItems(doc)) {
    if (item.type != 7) {
      out.push_back(pos(item.itemId, kAll));
      continue;
    }
    const bool main = item.value[2] == kAll || (flags & kMainNumbering) != 0;
    const uint32_t first = main ? item.value[0] : item.value[2];
    for (uint32_t k = 0; k < item.value[1]; ++k) out.push_back(pos(item.itemId, first + k));
  }
  return out;
}

class ChunkerStepTest : public AnnoTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ChunkerStepTest, WalksEveryPositionOfTheDocument) {
  const uint32_t flags = GetParam();
  uint64_t doc = openFixture(mappingFixture());
  std::vector<ANNOPOS> expected = expectedWalk(doc, flags);
  ASSERT_GT(expected.size(), 40u);
  ANNOPOS at = expected.front();
  for (size_t i = 1; i < expected.size(); ++i) {
    ANNOPOS next{};
    ASSERT_AN_OK(ANNextChunkerPos(doc, &at, &next, flags)) << "after " << show(at);
    ASSERT_TRUE(samePos(expected[i], next))
        << "after " << show(at) << ": " << show(next) << ", expected " << show(expected[i]);
    at = next;
  }
  ANNOPOS next = pos(1, 2, 3, 4);
  EXPECT_EQ(ANERR_NOTFOUND, AN(ANNextChunkerPos(doc, &at, &next, flags))) << "the end";
  EXPECT_TRUE(samePos(pos(0, 0), next)) << show(next);
}

INSTANTIATE_TEST_SUITE_P(Numberings, ChunkerStepTest, ::testing::Values(0u, kMainNumbering),
                         [](const auto& info) {
                           return std::string(info.param ? "MainNumbering" : "Chunker");
                         });

class NextChunkerPosTest : public AnnoTest {
 protected:
  void SetUp() override {
    AnnoTest::SetUp();
    doc_ = openFixture(mappingFixture());
  }
  // The position after p; fails the test on a non-zero result.
  ANNOPOS after(ANNOPOS p, uint32_t flags = 0) {
    ANNOPOS next{};
    EXPECT_AN_OK(ANNextChunkerPos(doc_, &p, &next, flags)) << "after " << show(p);
    return next;
  }
  uint64_t doc_ = 0;
};

// Section 1: item 1 "Second " (main ids 0..6), item 2 "numbered" (main ids
// 7..14, second numbering 1000..1007), items 3 and 4 objects, item 5 "x".
constexpr uint32_t kS1 = 1u << 16;

TEST_F(NextChunkerPosTest, LastCharacterOfATextItemGoesToTheNextItemsFirstCharacter) {
  EXPECT_TRUE(samePos(pos(kS1 | 2, 1000), after(pos(kS1 | 1, kS1 | 6))));
  EXPECT_TRUE(samePos(pos(kS1 | 2, kS1 | 7), after(pos(kS1 | 1, kS1 | 6), kMainNumbering)));
  // "Hello " ends at character 5; item 1 is an object.
  EXPECT_TRUE(samePos(pos(1, kAll), after(pos(0, 5))));
  // From an object to the next object, and from there into text.
  EXPECT_TRUE(samePos(pos(kS1 | 4, kAll), after(pos(kS1 | 3, kAll))));
  EXPECT_TRUE(samePos(pos(kS1 | 5, kS1 | 17), after(pos(kS1 | 4, kAll))));
}

TEST_F(NextChunkerPosTest, ItemAsAWholeGoesToItsFirstCharacter) {
  EXPECT_TRUE(samePos(pos(kS1 | 1, kS1 | 0), after(pos(kS1 | 1, kAll))));
  EXPECT_TRUE(samePos(pos(kS1 | 2, 1000), after(pos(kS1 | 2, kAll))));
  EXPECT_TRUE(samePos(pos(kS1 | 2, kS1 | 7), after(pos(kS1 | 2, kAll), kMainNumbering)));
}

TEST_F(NextChunkerPosTest, SecondNumberingStepsWithinItsOwnRange) {
  EXPECT_TRUE(samePos(pos(kS1 | 2, 1001), after(pos(kS1 | 2, 1000))));
  EXPECT_TRUE(samePos(pos(kS1 | 3, kAll), after(pos(kS1 | 2, 1007))));
  EXPECT_TRUE(samePos(pos(kS1 | 2, kS1 | 8), after(pos(kS1 | 2, kS1 | 7), kMainNumbering)));
  EXPECT_TRUE(samePos(pos(kS1 | 3, kAll), after(pos(kS1 | 2, kS1 | 14), kMainNumbering)));
}

TEST_F(NextChunkerPosTest, StepsOverSectionsWithoutCharactersAndEmptySections) {
  // Section 1 ends with "x"; section 2 is empty, section 3 holds a break.
  EXPECT_TRUE(samePos(pos(3u << 16, kAll), after(pos(kS1 | 5, kS1 | 17))));
  EXPECT_TRUE(samePos(pos(4u << 16, 4u << 16), after(pos(3u << 16, kAll))));
}

TEST_F(NextChunkerPosTest, InsertedTextPositionGivesThePlainPlace) {
  EngineResetCallCounts();
  EXPECT_TRUE(samePos(pos(kS1 | 1, kS1 | 3), after(pos(kS1 | 1, kS1 | 3, 5, 7))));
  EXPECT_EQ(0u, EngineCallCount("CHGetChangeItem"));
}

TEST_F(NextChunkerPosTest, PosAndNextMayBeTheSameRecord) {
  ANNOPOS p = pos(0, 5);
  EXPECT_AN_OK(ANNextChunkerPos(doc_, &p, &p, 0));
  EXPECT_TRUE(samePos(pos(1, kAll), p)) << show(p);
}

TEST_F(NextChunkerPosTest, UnknownItemIsNotFoundAndNextIsZeroed) {
  for (uint32_t item : {0x0000FFFFu, 0x00400000u, kAll}) {
    ANNOPOS p = pos(item, kAll);
    ANNOPOS next = pos(9, 9, 9, 9);
    EXPECT_EQ(ANERR_NOTFOUND, AN(ANNextChunkerPos(doc_, &p, &next, 0))) << std::hex << item;
    EXPECT_TRUE(samePos(pos(0, 0), next)) << show(next);
  }
}

TEST_F(NextChunkerPosTest, FailingChunkerCalls) {
  ANNOPOS p = pos(0, 5);
  ANNOPOS next = pos(9, 9, 9, 9);
  EngineFailCall("CHGetChangeItem", 1, 25);
  EXPECT_EQ(ANERR_NOTFOUND, AN(ANNextChunkerPos(doc_, &p, &next, 0)));
  EXPECT_TRUE(samePos(pos(0, 0), next));

  EngineFailCall("CHNextItemId", 1, 25);
  next = pos(9, 9, 9, 9);
  EXPECT_EQ(ANERR_NOTFOUND, AN(ANNextChunkerPos(doc_, &p, &next, 0))) << "no next item";
  EXPECT_TRUE(samePos(pos(0, 0), next));

  // The next item is found but cannot be read: it is taken as a whole.
  EngineFailCall("CHGetChangeItem", 2, 25);
  EXPECT_TRUE(samePos(pos(kS1 | 2, kAll), after(pos(kS1 | 1, kS1 | 6))));

  // A failing step inside a text item ends the walk with an error (taking
  // the item as a whole would start the item again, and the walk would
  // never end).
  EngineFailCall("CHNextItemId", 1, 25);
  p = pos(0, 2);
  EXPECT_EQ(ANERR_FAILED, AN(ANNextChunkerPos(doc_, &p, &next, 0)));
}

TEST_F(NextChunkerPosTest, BadArguments) {
  ANNOPOS p = pos(0, 0), next{};
  EXPECT_EQ(ANERR_BADPARAM, AN(ANNextChunkerPos(doc_, nullptr, &next, 0)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANNextChunkerPos(doc_, &p, nullptr, 0)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANNextChunkerPos(0, &p, &next, 0)));
  uint64_t bare = openRawFixture(mappingFixture());
  next = pos(9, 9, 9, 9);
  EXPECT_EQ(ANERR_FAILED, AN(ANNextChunkerPos(bare, &p, &next, 0))) << "no annotation record";
  EXPECT_TRUE(samePos(pos(0, 0), next));
}

TEST_F(NextChunkerPosTest, AnchorIdsCountFromOnePerDocument) {
  EXPECT_EQ(1u, AN(ANNextAnchorId(doc_)));
  EXPECT_EQ(2u, AN(ANNextAnchorId(doc_)));
  EXPECT_EQ(3u, AN(ANNextAnchorId(doc_)));
  uint64_t other = openText("another\n");
  EXPECT_EQ(1u, AN(ANNextAnchorId(other)));
  EXPECT_EQ(4u, AN(ANNextAnchorId(doc_)));
  EXPECT_EQ(0u, AN(ANNextAnchorId(0)));
  EXPECT_EQ(0u, AN(ANNextAnchorId(openRawText("no record\n"))));
}

}  // namespace
