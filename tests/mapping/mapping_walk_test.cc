// ANMapPosition answers the positions an export walk visits: inside an
// item with a second numbering that is the second numbering's id, and an
// import of a highlight over such an item lands where the walk meets it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "add/add_test_support.h"
#include "json/json_test_support.h"
#include "mapping/mapping_fixture.h"

namespace {

using namespace mapping_test;
using anno_test::pos;

// "hello " (characters 0-5), then "world" (6-10) numbered from 4096.
constexpr const char* kRenumbered =
    R"({"sections":[{"items":["hello ",{"text":"world","second":4096}]}]})";

// Every position a walk with flags 0 visits, as (item, character) pairs.
std::set<std::pair<uint32_t, uint32_t>> walkedPositions(uint64_t doc) {
  std::set<std::pair<uint32_t, uint32_t>> out;
  ANNOPOS p = pos(0, kAll);
  for (;;) {
    out.insert({p.itemId, p.charId});
    ANNOPOS next{};
    if (ANNextPos(doc, &p, &next, 0) != ANERR_OK) break;
    p = next;
  }
  return out;
}

class MappingWalkTest : public json_test::ImportTest,
                        public ::testing::WithParamInterface<std::string> {};

TEST_P(MappingWalkTest, EveryCharacterMapsToAWalkedPositionAndBack) {
  const uint64_t doc = fixture(GetParam());
  const auto walked = walkedPositions(doc);
  const std::vector<CharAt> chars = allChars(doc);
  ASSERT_FALSE(chars.empty());
  for (const CharAt& c : chars) {
    ANNOMAPPOS to = toChunker(c.pos);
    ASSERT_AN_OK(ANMapPosition(doc, &to)) << "character " << c.pos;
    EXPECT_EQ(c.itemId, to.pos.itemId) << "character " << c.pos;
    EXPECT_EQ(c.charId, to.pos.charId) << "character " << c.pos;
    EXPECT_TRUE(walked.count({to.pos.itemId, to.pos.charId}) == 1)
        << "character " << c.pos << " maps to " << anno_test::posText(to.pos)
        << ", which no walk visits";
    ANNOMAPPOS back = toChar(to.pos);
    ASSERT_AN_OK(ANMapPosition(doc, &back));
    EXPECT_EQ(c.pos, back.charPos) << "back from " << anno_test::posText(to.pos);
  }
}

std::string documentName(const ::testing::TestParamInfo<std::string>& info) {
  static const char* const kNames[] = {"Renumbered", "Mixed", "MixedCharSet16"};
  return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Documents, MappingWalkTest,
                         ::testing::Values(std::string(kRenumbered), mappingFixture(),
                                           mappingFixture(R"({"338482":16})")),
                         documentName);

class RenumberedImportTest : public json_test::ImportTest {};

// A highlight over [acc, accend) of the renumbered document is stored from
// `start` to `end`, and a walk shows it on exactly those characters.
TEST_F(RenumberedImportTest, HighlightOnTheSecondNumberingIsImported) {
  struct Case {
    int acc, accend;
    ANNOPOS start, end;
  } cases[] = {
      {6, 11, pos(1, 4096), pos(2, kAll)},  // the whole item, up to the end
      {6, 9, pos(1, 4096), pos(1, 4099)},   // its first three characters
      {8, 10, pos(1, 4098), pos(1, 4100)},  // inside it
      {3, 8, pos(0, 3), pos(1, 4098)},      // across both items
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.acc) + ".." + std::to_string(c.accend));
    const uint64_t doc = fixture(kRenumbered);
    const std::string json = R"([{"type":"hl-text","range":{"acc":)" + std::to_string(c.acc) +
                             R"(,"accend":)" + std::to_string(c.accend) +
                             R"(},"style":"background-color: yellow"}])";
    ASSERT_AN_OK(ANParseAnnos(doc, json.c_str()));
    const auto stored = json_test::storedAnnos(doc);
    ASSERT_EQ(1u, stored.size());
    EXPECT_TRUE(anno_test::samePos(c.start, stored[0].anno.list.start))
        << anno_test::posText(stored[0].anno.list.start);
    EXPECT_TRUE(anno_test::samePos(c.end, stored[0].anno.list.end))
        << anno_test::posText(stored[0].anno.list.end);

    // The walk's characters, in order, and which of them are highlighted.
    ANNOTRACK track{};
    ANNOPOS p = pos(0, kAll);
    uint32_t tracking = AN(ANStartAnnoTrack(doc, &p, &track));
    int charPos = 0;
    bool lit = false;
    for (;;) {
      const uint32_t flags = tracking ? AN(ANTrackAnno(doc, &p, &track)) : 0;
      if ((flags & ANTRACK_HILITE) != 0) lit = track.hilite != kAll;
      if (p.charId != kAll) {
        EXPECT_EQ(charPos >= c.acc && charPos < c.accend, lit) << "character " << charPos;
        ++charPos;
      }
      ANNOPOS next{};
      if (ANNextPos(doc, &p, &next, 0) != ANERR_OK) break;
      p = next;
    }
    EXPECT_EQ(11, charPos);
    EXPECT_AN_OK(ANEndAnnoTrack(doc, &track));
  }
}

}  // namespace
