// ANMapPosition: character positions to chunker positions and back over
// every character of a multi-section document, the first character of a
// section, items as a whole, the section map cache and the rejected
// requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapping/mapping_fixture.h"
#include "mapping/section_map.h"

using anno::ANNOSECTIONMAP;
using anno::appendMapEntries;

namespace {

using namespace mapping_test;
using anno_test::AnnoTest;

class MappingTest : public AnnoTest {
 protected:
  // Maps p to a chunker position; fails the test on a non-zero result.
  ANNOPOS mapToChunker(uint64_t doc, uint32_t p) {
    ANNOMAPPOS rec = toChunker(p);
    EXPECT_AN_OK(ANMapPosition(doc, &rec)) << "character " << p;
    return rec.pos;
  }
  ANNOMAPPOS mapToChar(uint64_t doc, ANNOPOS pos) {
    ANNOMAPPOS rec = toChar(pos);
    EXPECT_AN_OK(ANMapPosition(doc, &rec)) << "item " << std::hex << pos.itemId;
    return rec;
  }

  void checkRoundTrip(uint64_t doc, const CharAt& c) {
    ANNOPOS pos = mapToChunker(doc, c.pos);
    EXPECT_EQ(c.itemId, pos.itemId) << "character " << c.pos;
    EXPECT_EQ(c.charId, pos.charId) << "character " << c.pos;
    EXPECT_EQ(0u, pos.kind);
    EXPECT_EQ(0u, pos.textIndex);
    ANNOMAPPOS back = mapToChar(doc, pos);
    EXPECT_EQ(c.pos, back.charPos) << "back from item " << std::hex << pos.itemId;
    EXPECT_EQ(c.sectionChars, back.sectionChars) << "character " << c.pos;
  }
};

// The document once with 8-bit and once with UTF-16 view text (the width
// of the text that hidden items leave out differs).
class MappingCharSetTest : public MappingTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(MappingCharSetTest, EveryCharacterRoundTripsInOrder) {
  uint64_t doc = openFixture(mappingFixture(GetParam()));
  std::vector<CharAt> chars = allChars(doc);
  ASSERT_GT(chars.size(), 40u);
  for (const CharAt& c : chars) checkRoundTrip(doc, c);
}

TEST_P(MappingCharSetTest, EveryCharacterRoundTripsInScatteredOrder) {
  // A stride through the document hops between sections all the time, so
  // maps are dropped and rebuilt between the lookups.
  uint64_t doc = openFixture(mappingFixture(GetParam()));
  std::vector<CharAt> chars = allChars(doc);
  const size_t n = chars.size();
  const size_t stride = 17;  // coprime with the character count below
  ASSERT_NE(0u, n % stride);
  for (size_t k = 0, i = 0; k < n; ++k, i = (i + stride) % n) checkRoundTrip(doc, chars[i]);
}

INSTANTIATE_TEST_SUITE_P(CharSets, MappingCharSetTest,
                         ::testing::Values(std::string(), std::string(R"({"338482":16})")),
                         [](const auto& info) {
                           return std::string(info.param.empty() ? "DefaultCharSet" : "CharSet16");
                         });

TEST_F(MappingTest, FirstCharacterOfASection) {
  uint64_t doc = openFixture(mappingFixture());
  // Section 1 opens with a break: its first character is item 1's.
  const uint32_t p = sectionStart(doc, kNumbered);
  ANNOPOS pos = mapToChunker(doc, p);
  EXPECT_EQ((kNumbered << 16) | 1, pos.itemId);
  EXPECT_EQ(kNumbered << 16, pos.charId);
  ANNOMAPPOS back = mapToChar(doc, pos);
  EXPECT_EQ(p, back.charPos);

  pos = mapToChunker(doc, 0);
  EXPECT_EQ(0u, pos.itemId);
  EXPECT_EQ(0u, pos.charId);
}

TEST_F(MappingTest, ObjectsMapToTheItemAsAWhole) {
  uint64_t doc = openFixture(mappingFixture());
  // "Hello " holds characters 0 to 5; the object is item 1 at character 6.
  ANNOPOS pos = mapToChunker(doc, 6);
  EXPECT_EQ(1u, pos.itemId);
  EXPECT_EQ(kAll, pos.charId);
  EXPECT_EQ(6u, mapToChar(doc, pos).charPos);
}

TEST_F(MappingTest, ItemAsAWholeGivesTheFirstCharacterNotBeforeIt) {
  uint64_t doc = openFixture(mappingFixture());
  for (const ENGINEITEM& item : allItems(doc)) {
    ANNOMAPPOS back = mapToChar(doc, anno_test::pos(item.itemId, kAll));
    EXPECT_EQ(item.firstPos, back.charPos)
        << "item " << std::hex << item.itemId << " of type " << std::dec << item.type;
  }
}

TEST_F(MappingTest, ACharacterIdOfAnotherItemGivesTheFirstCharacterOfThisOne) {
  uint64_t doc = openFixture(mappingFixture());
  // Item 2 ("hidden") with the character id of item 0's first character.
  ANNOMAPPOS back = mapToChar(doc, anno_test::pos(2, 0));
  EXPECT_EQ(7u, back.charPos);
}

TEST_F(MappingTest, SectionWithoutCharactersGivesItsBase) {
  uint64_t doc = openFixture(mappingFixture());
  ANNOMAPPOS back = mapToChar(doc, anno_test::pos(3u << 16, kAll));
  EXPECT_EQ(sectionStart(doc, kLine), back.charPos);
  EXPECT_EQ(0u, back.sectionChars);
}

TEST_F(MappingTest, TextLongerThanASectionMapsAcrossTheSplit) {
  // A line of 70,000 characters does not fit one section of 65,536
  // positions: the engine continues it in a second section.
  uint64_t doc = openText(std::string(70000, 'a') + "\n");
  std::vector<CharAt> chars = allChars(doc);
  ASSERT_EQ(70001u, chars.size());
  ASSERT_NE(chars.front().section, chars.back().section);
  for (uint32_t p : {0u, 1u, 65534u, 65535u, 65536u, 65537u, 69999u, 70000u})
    checkRoundTrip(doc, chars[p]);
}

TEST_F(MappingTest, TwoSectionsAlternateWithoutRereading) {
  uint64_t doc = openFixture(mappingFixture());
  const uint32_t a = sectionStart(doc, kMixed) + 2;
  const uint32_t b = sectionStart(doc, kLine) + 2;
  EngineResetCallCounts();
  for (int round = 0; round < 4; ++round) {
    mapToChunker(doc, a);
    mapToChunker(doc, b);
  }
  EXPECT_EQ(2u, EngineCallCount("CASeek")) << "each section is read once";
  EXPECT_EQ(1u, EngineCallCount("DAOpenDocument")) << "one second view per document";
  EXPECT_EQ(1u, EngineCallCount("CAOpenContent"));
}

TEST_F(MappingTest, SectionsInAnyOrderAreEachReadOnce) {
  uint64_t doc = openFixture(mappingFixture());
  const uint32_t starts[] = {sectionStart(doc, kMixed), sectionStart(doc, kNumbered),
                             sectionStart(doc, kLine)};
  EngineResetCallCounts();
  for (int round = 0; round < 3; ++round) {
    for (uint32_t s : starts) mapToChunker(doc, s + 1);
  }
  EXPECT_EQ(3u, EngineCallCount("CASeek"));
  EXPECT_EQ(1u, EngineCallCount("DAOpenDocument"));
}

TEST_F(MappingTest, DirectionBackUsesTheSameCache) {
  uint64_t doc = openFixture(mappingFixture());
  const uint32_t a = sectionStart(doc, kMixed);
  const uint32_t b = sectionStart(doc, kHiddenTail);
  ANNOPOS pa = mapToChunker(doc, a), pb = mapToChunker(doc, b);
  EngineResetCallCounts();
  EXPECT_EQ(a, mapToChar(doc, pa).charPos);
  EXPECT_EQ(b, mapToChar(doc, pb).charPos);
  EXPECT_EQ(0u, EngineCallCount("CASeek"));
}

TEST_F(MappingTest, BothDirectionBitsMapToChunker) {
  uint64_t doc = openFixture(mappingFixture());
  ANNOMAPPOS rec = toChunker(6);
  rec.direction = 0x3;
  EXPECT_AN_OK(ANMapPosition(doc, &rec));
  EXPECT_EQ(1u, rec.pos.itemId);
}

TEST_F(MappingTest, PositionsOutsideTheDocumentAreNotFound) {
  uint64_t doc = openFixture(mappingFixture());
  const uint32_t total = static_cast<uint32_t>(allChars(doc).size());
  for (uint32_t p : {total, total + 1000, kAll}) {
    ANNOMAPPOS rec = toChunker(p);
    EXPECT_EQ(ANERR_NOTFOUND, AN(ANMapPosition(doc, &rec))) << "character " << p;
  }
  for (uint32_t item : {0x0000FFFFu, 0x00400000u, kAll}) {
    ANNOMAPPOS rec = toChar(anno_test::pos(item, kAll));
    EXPECT_EQ(ANERR_NOTFOUND, AN(ANMapPosition(doc, &rec))) << "item " << std::hex << item;
  }
}

TEST_F(MappingTest, BadRequestsAreRefused) {
  uint64_t doc = openFixture(mappingFixture());
  uint64_t bare = openRawFixture(mappingFixture());
  EXPECT_EQ(ANERR_BADPARAM, AN(ANMapPosition(doc, nullptr)));
  ANNOMAPPOS rec = toChunker(0);
  for (uint32_t size : {0u, 28u, 31u, 33u, 64u}) {
    rec.size = size;
    EXPECT_EQ(ANERR_BADPARAM, AN(ANMapPosition(doc, &rec))) << "size " << size;
  }
  rec = toChunker(0);
  for (uint32_t direction : {0u, 0x4u, 0x100u}) {
    rec.direction = direction;
    EXPECT_EQ(ANERR_BADPARAM, AN(ANMapPosition(doc, &rec))) << "direction " << direction;
  }
  rec = toChunker(0);
  EXPECT_EQ(ANERR_BADPARAM, AN(ANMapPosition(0, &rec)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANMapPosition(bare, &rec))) << "no annotation record";
}

TEST(SectionMapFillTest, CountStopsAtTheEntriesAllocated) {
  // A content chunk may bring more characters than the map was sized for.
  uint32_t entries[4] = {7, 7, 7, 7};
  ANNOSECTIONMAP m{0, entries, 0, 0};
  appendMapEntries(m, 3, 2, 1);
  EXPECT_EQ(2u, m.count);
  appendMapEntries(m, 3, 5, 2);
  EXPECT_EQ(3u, m.count);
  appendMapEntries(m, 3, 1, 3);
  EXPECT_EQ(3u, m.count);
  EXPECT_EQ(1u, entries[0]);
  EXPECT_EQ(1u, entries[1]);
  EXPECT_EQ(2u, entries[2]);
  EXPECT_EQ(7u, entries[3]) << "nothing written past the capacity";
}

}  // namespace
