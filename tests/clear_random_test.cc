// Adds of every list type (insertions sharing a few places) mixed with
// selective clears, fixed seed. After every step the list must be
// consistent; after every clear nothing selected may be left, and the
// inserted text an export walk reads must be the text the list holds.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "clear_support.h"

namespace {

using namespace clear_test;

// Item 0: ten characters (ids 0-9); item 1: an object (id 10); items 2 to
// 299: one character each (id = item + 9), so that places lie in the
// blocks 0 and 256 of the block index.
std::string manyItems() {
  std::string json = R"({"items": ["0123456789", {"object": "x"})";
  for (int i = 2; i < 300; ++i) json += R"(, "a")";
  return json + "]}";
}

struct PlaceSpec {
  uint32_t item, ch;
};
const PlaceSpec kPlaces[] = {{0, 2}, {0, 3}, {0, 7}, {2, 11}, {255, 264}, {256, 265}, {299, 308}};

uint32_t insertedChars(uint64_t doc, const PlaceSpec& p) {
  const PlaceTexts texts = listTexts(doc);
  const auto it = texts.find({p.item, p.ch});
  return it == texts.end() ? 0 : static_cast<uint32_t>(it->second.size());
}

bool selectedBy(uint16_t mode, uint32_t key, uint32_t id) {
  if (mode == 0) return (id & 0x80000000u) == 0;
  if (mode & 0x2000) return id == key;
  if (mode & 0x1000) return (id & key) == key;
  return false;
}

class ClearRandomTest : public anno_test::AnnoTest {};

TEST_F(ClearRandomTest, AddsAndClearsKeepTheListConsistent) {
  Recorder calls;
  const uint64_t doc = openFixture(manyItems(), nullptr, recordCall, recorderData(&calls));
  std::mt19937 rng(20261222);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  // Entries that no clear selects stand first in blocks 0 and 256. A block
  // whose first entry is a place's plain insertion is kept out of this
  // test: adding an entry behind that insertion which starts inside its
  // text puts the new entry first in the block index (a fault of adding
  // to the index, not of clearing).
  constexpr uint32_t kKeptId = 0xC0000000;
  ASSERT_AN_OK(addHilite(doc, pos(0, 0), pos(0, 1), kKeptId));
  ASSERT_AN_OK(addValue(doc, ANTYPE_POINTVALUE, pos(256, kWhole), 0, kKeptId));
  calls.calls.clear();
  const uint32_t ids[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x80000001, 0x80000002, 0x84000003};
  uint32_t clears = 0;
  uint32_t removals = 0;
  uint32_t added = 0;
  for (int step = 0; step < 1500; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    if (pick(10) < 7) {
      const PlaceSpec& place = kPlaces[pick(7)];
      const uint16_t type = static_cast<uint16_t>(1 + pick(7));
      // Inside inserted text: an insertion also right after the place's
      // last character, anything else on one of them.
      const bool insertion = type == ANTYPE_INSERTTEXT || type == ANTYPE_INSERTMARK;
      const uint32_t chars = insertedChars(doc, place);
      ANNOPOS start = pos(place.item, place.ch);
      if (pick(3) == 0 && (insertion || chars > 0))
        start = pos(place.item, place.ch, kIns, pick(insertion ? chars + 1 : chars));
      const uint32_t id = ids[pick(13)];
      uint32_t rc = ANERR_OK;
      if (type == ANTYPE_HILITE || type == ANTYPE_SPAN) {
        ANNOPOS end;
        if (pick(3) == 0 && chars > 0) {
          end = pos(place.item, place.ch, kIns, pick(chars + 1));
        } else {
          const PlaceSpec& other = kPlaces[pick(7)];
          // Only item 0 has more than one character.
          end = pos(other.item, other.ch + (other.item == 0 ? pick(3) : 0));
        }
        if (ANCompPos(&end, &start) < 0) std::swap(start, end);
        rc = type == ANTYPE_HILITE ? AN(addHilite(doc, start, end, id))
                                   : AN(addSpan(doc, start, end, id));
      } else if (type == ANTYPE_INSERTTEXT) {
        rc = AN(addText(doc, start, std::string(1 + pick(3), static_cast<char>('a' + pick(26))), id));
      } else if (type == ANTYPE_POINTVALUE || type == ANTYPE_POINTVALUE2) {
        rc = AN(addValue(doc, type, start, step, id));
      } else {
        rc = AN(addAt(doc, type, start, id));
      }
      // An insertion at an inserted-text position its place cannot take
      // (given, or where placement moved it: a span's start) is refused.
      if (rc == ANERR_BADPARAM) {
        ASSERT_TRUE(type == ANTYPE_INSERTTEXT || type == ANTYPE_INSERTMARK) << "type " << type;
      } else {
        ASSERT_EQ(ANERR_OK, rc) << "type " << type;
        ++added;
      }
    } else {
      uint16_t mode;
      uint32_t key = 0;
      const uint32_t kind = pick(20);
      if (kind == 0) {
        mode = 0;
      } else if (kind < 12) {
        mode = 0x2000;
        key = ids[pick(13)];
      } else {
        mode = 0x1000;
        key = 1u << pick(4);
      }
      const size_t before = entryCount(doc);
      calls.calls.clear();
      calls.result = step;
      const uint32_t rc = AN(ANClearAnnos(doc, mode, key));
      const size_t callbacks = calls.removals().size();
      EXPECT_EQ(callbacks == 0 ? 0u : static_cast<uint32_t>(step), rc);
      EXPECT_LE(callbacks, before - entryCount(doc));
      for (const Call& c : calls.removals()) EXPECT_TRUE(selectedBy(mode, key, c.annoId));
      for (const auto& e : store_test::chain(doc))
        ASSERT_FALSE(selectedBy(mode, key, e.annoId)) << "id " << e.annoId << " left behind";
      ASSERT_EQ(describe(listTexts(doc)), describe(walkTexts(doc)));
      ++clears;
      removals += static_cast<uint32_t>(callbacks);
    }
    ASSERT_EQ("", checkDocList(doc));
  }
  EXPECT_GT(added, 600u);
  EXPECT_GT(removals, 200u);
  EXPECT_GT(clears, 300u);
  // Clearing everything leaves no list behind.
  ASSERT_EQ(2u, [&] {
    uint32_t kept = 0;
    for (const auto& e : store_test::chain(doc)) kept += e.annoId == kKeptId ? 1 : 0;
    return kept;
  }());
  calls.result = 0;
  ASSERT_AN_OK(ANClearAnnos(doc, 0x1000, 0));
  EXPECT_FALSE(hasList(doc));
}

}  // namespace
