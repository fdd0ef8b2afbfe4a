// The section lookup of the position mapper against plain linear scans:
// random documents (sections of text, hidden text, second numberings,
// objects, breaks and tags) mapped character by character in random
// order, both directions, against the engine's own listing; and the
// compact section map against a scan of the entries it was built from.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "mapping/mapping_fixture.h"
#include "mapping/section_map.h"
#include "store/store_list_support.h"
#include "util/param_names.h"

using anno::ANNOSECTIONMAP;
using anno::kNoItemEntry;
using anno::kNone;
using anno::SectionMap;

namespace {

using namespace mapping_test;

// Draws documents and entry arrays from a seeded generator and compares the mapper's answers with
// slow, plain ones. The first test opens each generated fixture and takes the engine's list of
// characters and items as the truth for ANMapPosition in both directions. The second needs no
// document: it builds a SectionMap from a plain array and scans that array for each expected
// answer. The parameter seeds the generator in both tests, so a failure can be run again by its
// seed.
std::string randomFixture(std::mt19937& rng) {
  auto below = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  // Each renumbered item moves this on by 0x1000, and a text has at most 30 characters, so two
  // second numberings never overlap.
  uint32_t nextSecond = 0x40000000u;
  std::string json = R"({"sections":[)";
  const uint32_t sections = 1 + below(8);
  for (uint32_t s = 0; s < sections; ++s) {
    if (s > 0) json += ",";
    json += R"({"type":0,"items":[)";
    const uint32_t items = below(12);
    for (uint32_t i = 0; i < items; ++i) {
      if (i > 0) json += ",";
      const std::string text(1 + below(30), static_cast<char>('a' + below(26)));
      // Values 5 to 7 fall to the default, so three items in eight are plain text. Case 4 adds
      // three array elements for one i, so a section can hold more entries than `items`.
      switch (below(8)) {
        case 0:
          json += R"({"object":1})";
          break;
        case 1:
          json += R"({"break":0})";
          break;
        case 2:
          json += R"({"text":")" + text + R"(","hidden":true})";
          break;
        case 3:
          json += R"({"text":")" + text + R"(","second":)" + std::to_string(nextSecond) + "}";
          nextSecond += 0x1000;
          break;
        case 4:
          json += R"({"tag":"0x8003000C"},")" + text + R"(",{"endtag":"0x8003000C"})";
          break;
        default:
          json += "\"" + text + "\"";
          break;
      }
    }
    json += "]}";
  }
  json += "]";
  if (below(2) == 1) json += R"(,"options":{"338482":16})";
  return json + "}";
}

class MappingRandomTest : public anno_test::AnnoTest,
                          public ::testing::WithParamInterface<uint32_t> {};

TEST_P(MappingRandomTest, RandomDocumentsMapLikeTheEngineListsThem) {
  std::mt19937 rng(GetParam());
  const int documents = store_test::randomSteps(20);
  for (int d = 0; d < documents; ++d) {
    const std::string json = randomFixture(rng);
    SCOPED_TRACE(json);
    const uint64_t doc = openFixture(json);
    std::vector<CharAt> chars = allChars(doc);
    std::shuffle(chars.begin(), chars.end(), rng);
    for (const CharAt& c : chars) {
      ANNOMAPPOS to = toChunker(c.pos);
      ASSERT_AN_OK(ANMapPosition(doc, &to)) << "character " << c.pos;
      EXPECT_EQ(c.itemId, to.pos.itemId) << "character " << c.pos;
      EXPECT_EQ(c.charId, to.pos.charId) << "character " << c.pos;
      ANNOMAPPOS back = toChar(to.pos);
      ASSERT_AN_OK(ANMapPosition(doc, &back));
      EXPECT_EQ(c.pos, back.charPos) << "character " << c.pos;
      EXPECT_EQ(c.sectionChars, back.sectionChars) << "character " << c.pos;
    }
    // Positions count from 0, so the number of characters is the first position past the end; with
    // no characters, position 0 itself must be not found.
    const uint32_t total = static_cast<uint32_t>(chars.size());
    ANNOMAPPOS past = toChunker(total);
    EXPECT_EQ(ANERR_NOTFOUND, AN(ANMapPosition(doc, &past)));
    for (const ENGINEITEM& item : allItems(doc)) {
      ANNOMAPPOS back = toChar(anno_test::pos(item.itemId, kAll));
      ASSERT_AN_OK(ANMapPosition(doc, &back));
      EXPECT_EQ(item.firstPos, back.charPos) << "item " << std::hex << item.itemId;
    }
  }
}

TEST_P(MappingRandomTest, CompactMapAnswersLikeAScanOfItsEntries) {
  std::mt19937 rng(GetParam());
  const int maps = store_test::randomSteps(200);
  for (int t = 0; t < maps; ++t) {
    std::vector<uint32_t> entries(rng() % 300);
    uint32_t item = rng() % 4;
    // Runs are about five entries long. Item numbers may fall as well as rise and may come back in
    // a later run, so the map cannot rely on sorted entries.
    for (uint32_t& e : entries) {
      if (rng() % 5 == 0) item = rng() % 7 == 0 ? kNoItemEntry : rng() % 40;
      e = item;
    }
    const ANNOSECTIONMAP read{3, entries.data(), static_cast<uint32_t>(entries.size()), 1000};
    const SectionMap m(read);
    ASSERT_EQ(entries.size(), m.count());
    EXPECT_EQ(1000u, m.base());
    EXPECT_EQ(3u, m.section());
    for (uint32_t i = 0; i < entries.size(); ++i) ASSERT_EQ(entries[i], m.itemAt(i)) << i;
    // With a run hint: in order, at random, and from hints of any value.
    uint32_t run = kNone;
    for (uint32_t i = 0; i < entries.size(); ++i) ASSERT_EQ(entries[i], m.itemAt(i, &run)) << i;
    for (size_t k = 0; k < entries.size(); ++k) {
      const uint32_t i = static_cast<uint32_t>(rng() % entries.size());
      // An array has at most 299 entries, so 0 to 399 gives hints for real runs and for runs that
      // do not exist. No hint may change the answer.
      if (rng() % 3 == 0) run = rng() % 2 == 0 ? rng() % 400 : static_cast<uint32_t>(rng());
      ASSERT_EQ(entries[i], m.itemAt(i, &run)) << i;
    }
    // Drawn item numbers end at 39, so 40 and 41 match nothing and must give the entry count.
    for (uint32_t j = 0; j < 42; ++j) {
      uint32_t expected = static_cast<uint32_t>(entries.size());
      for (uint32_t i = 0; i < entries.size(); ++i) {
        // The first match in array order wins, not the smallest item: with entries 2,
        // kNoItemEntry, 5, 3 and j = 3 the answer is index 2.
        if (entries[i] != kNoItemEntry && entries[i] >= j) {
          expected = i;
          break;
        }
      }
      EXPECT_EQ(expected, m.firstFromItem(j)) << "item " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MappingRandomTest,
                         ::testing::ValuesIn(store_test::randomSeeds({20261224, 3, 5, 11})),
                         test_names::BySeed());

}  // namespace
