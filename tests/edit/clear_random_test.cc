// Adds of every list type (insertions sharing a few places, anything at
// inserted-text positions) mixed with selective clears and copies of
// another document's entries, for a few fixed
// seeds (ANNO_RANDOM_SEEDS and ANNO_RANDOM_STEPS run others, see
// store/store_list_support.h). After every step the list must be consistent and
// the inserted text an export walk reads must be the text the list holds;
// after every clear nothing selected may be left.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "edit/clear_support.h"
#include "util/param_names.h"

using anno::checkDocList;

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

struct PlaceAt {
  uint32_t item, ch;
};
const PlaceAt kPlaces[] = {{0, 2}, {0, 3}, {0, 7}, {2, 11}, {255, 264}, {256, 265}, {299, 308}};

// The texts of the places that the stretches take in.
PlaceTexts within(const PlaceTexts& texts, const std::vector<Stretch>& stretches) {
  PlaceTexts out;
  for (const auto& [place, text] : texts) {
    const ANNOPOS at = pos(place.first, place.second);
    for (const Stretch& s : stretches) {
      if (ANCompPos(&s.from, &at) < 0 && (s.last == nullptr || ANCompPos(&at, s.last) <= 0)) {
        out[place] = text;
        break;
      }
    }
  }
  return out;
}

const uint32_t kIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x80000001, 0x80000002, 0x84000003};

// The ids a clear selects, as the module selects them on `probe`, a list
// holding one highlight of each id. A clear chooses by id alone, so on
// any other list it must report only entries with these ids and leave
// none of them behind, however its removals repair the list.
std::set<uint32_t> selectionOnProbe(uint64_t probe, Recorder* probeCalls, uint16_t mode,
                                    uint32_t key) {
  for (const uint32_t id : kIds)
    EXPECT_EQ(ANERR_OK, AN(addHilite(probe, pos(0, 1), pos(0, 5), id)));
  probeCalls->calls.clear();
  EXPECT_EQ(ANERR_OK, AN(ANClearAnnos(probe, mode, key)));
  const std::vector<uint32_t> removed = probeCalls->removedIds();
  EXPECT_EQ(ANERR_OK, AN(ANClearAnnos(probe, 0x1000, 0)));  // empty for the next clear
  return std::set<uint32_t>(removed.begin(), removed.end());
}

std::map<uint32_t, size_t> entriesById(uint64_t doc) {
  std::map<uint32_t, size_t> out;
  for (const auto& e : store_test::chain(doc)) ++out[e.annoId];
  return out;
}

class ClearRandomTest : public anno_test::AnnoTest,
                        public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ClearRandomTest, AddsAndClearsKeepTheListConsistent) {
  Recorder calls;
  const uint64_t doc = openFixture(manyItems(), nullptr, recordCall, recorderData(&calls));
  std::mt19937 rng(GetParam());
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  const int steps = store_test::randomSteps(500);
  uint32_t clears = 0;
  uint32_t removals = 0;
  uint32_t added = 0;
  uint32_t pointsInText = 0;
  // One annotation of a random list type at one of the places, added to d.
  uint16_t type = 0;  // of the last one
  auto addOne = [&](uint64_t d, int step) {
    const PlaceAt& place = kPlaces[pick(7)];
    type = static_cast<uint16_t>(1 + pick(7));
    // Inside inserted text: an insertion also right after the place's
    // last character, anything else on one of them.
    const bool insertion = type == ANTYPE_INSERTTEXT || type == ANTYPE_INSERTMARK;
    const uint32_t chars = store_test::placeChars(d, place.item, place.ch);
    ANNOPOS start = pos(place.item, place.ch);
    if (pick(insertion ? 3 : 2) == 0 && (insertion || chars > 0)) {
      start = pos(place.item, place.ch, kIns, pick(insertion ? chars + 1 : chars));
      if (d == doc && (type == ANTYPE_POINTVALUE || type == ANTYPE_POINTVALUE2)) ++pointsInText;
    }
    const uint32_t id = kIds[pick(13)];
    uint32_t rc = ANERR_OK;
    if (type == ANTYPE_HILITE || type == ANTYPE_SPAN) {
      ANNOPOS end;
      if (pick(3) == 0 && chars > 0) {
        end = pos(place.item, place.ch, kIns, pick(chars + 1));
      } else {
        const PlaceAt& other = kPlaces[pick(7)];
        // Only item 0 has more than one character.
        end = pos(other.item, other.ch + (other.item == 0 ? pick(3) : 0));
      }
      if (ANCompPos(&end, &start) < 0) std::swap(start, end);
      rc =
          type == ANTYPE_HILITE ? AN(addHilite(d, start, end, id)) : AN(addSpan(d, start, end, id));
    } else if (type == ANTYPE_INSERTTEXT) {
      rc = AN(addText(d, start, std::string(1 + pick(3), static_cast<char>('a' + pick(26))), id));
    } else if (type == ANTYPE_POINTVALUE || type == ANTYPE_POINTVALUE2) {
      rc = AN(addValue(d, type, start, step, id));
    } else {
      rc = AN(addAt(d, type, start, id));
    }
    // An insertion at an inserted-text position its place cannot take
    // (given, or where placement moved it: a span's start) is refused.
    if (rc == ANERR_BADPARAM) {
      ASSERT_TRUE(type == ANTYPE_INSERTTEXT || type == ANTYPE_INSERTMARK) << "type " << type;
    } else {
      ASSERT_EQ(ANERR_OK, rc) << "type " << type;
      if (d == doc) ++added;
    }
  };
  uint32_t copies = 0;
  const uint64_t other = openFixture(manyItems());
  Recorder probeCalls;
  const uint64_t probe = openFixture(manyItems(), nullptr, recordCall, recorderData(&probeCalls));
  // Around the places (an insertion inside a span goes to the span's
  // start, which can be elsewhere).
  const ANNOPOS toItem2 = pos(2, 11);
  const ANNOPOS toItem256 = pos(256, 265);
  const std::vector<Stretch> stretches = {
      {pos(0, 0), &toItem2}, {pos(254, 263), &toItem256}, {pos(298, 307), nullptr}};
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const uint32_t what = pick(100);
    if (what < 66) {
      addOne(doc, step);
      if (HasFatalFailure()) return;
    } else if (what < 70) {
      // The entries of another document with a few annotations at the
      // same places are copied in.
      ASSERT_AN_OK(ANClearAnnos(other, 0x1000, 0));
      for (uint32_t n = 1 + pick(5); n > 0; --n) {
        addOne(other, step);
        if (HasFatalFailure()) return;
      }
      const auto copied = store_test::chain(other);
      const size_t had = entryCount(doc);
      calls.calls.clear();
      ASSERT_AN_OK(ANCopyAnnos(doc, other));
      EXPECT_TRUE(calls.calls.empty()) << "copies are not reported";
      EXPECT_LE(store_test::chain(doc).size(), had + copied.size());
      EXPECT_TRUE(store_test::sameEntries(copied, store_test::chain(other)))
          << "the source stays as it was";
      ++copies;
    } else {
      uint16_t mode;
      uint32_t key = 0;
      const uint32_t kind = pick(20);
      if (kind == 0) {
        mode = 0;
      } else if (kind < 12) {
        mode = 0x2000;
        key = kIds[pick(13)];
      } else {
        mode = 0x1000;
        key = 1u << pick(4);
      }
      const std::set<uint32_t> selected = selectionOnProbe(probe, &probeCalls, mode, key);
      const std::map<uint32_t, size_t> before = entriesById(doc);
      const size_t had = entryCount(doc);
      calls.calls.clear();
      calls.result = step;
      const uint32_t rc = AN(ANClearAnnos(doc, mode, key));
      const size_t callbacks = calls.removals().size();
      EXPECT_EQ(callbacks == 0 ? 0u : static_cast<uint32_t>(step), rc);
      EXPECT_LE(callbacks, had - entryCount(doc));
      for (const Call& c : calls.removals())
        EXPECT_EQ(1u, selected.count(c.annoId)) << "id " << c.annoId << " removed";
      const std::map<uint32_t, size_t> after = entriesById(doc);
      for (const auto& [id, n] : after) {
        ASSERT_EQ(0u, selected.count(id)) << "id " << id << " left behind";
        // Others may only lose entries that a repair emptied or joined.
        EXPECT_LE(n, before.count(id) != 0 ? before.at(id) : 0) << "id " << id;
      }
      ++clears;
      removals += static_cast<uint32_t>(callbacks);
    }
    ASSERT_EQ("", checkDocList(doc)) << store_test::describeChain(store_test::chain(doc));
    // Walking the whole document costs most: after most steps only the
    // stretches around the places are walked.
    if (step % 25 == 0) {
      ASSERT_EQ(describe(listTexts(doc)), describe(walkTexts(doc)));
    } else {
      ASSERT_EQ(describe(within(listTexts(doc), stretches)),
                describe(walkStretches(doc, stretches)));
    }
  }
  ASSERT_EQ(describe(listTexts(doc)), describe(walkTexts(doc)));
  if (steps >= 500) {
    // The run did what it is for.
    const uint32_t n = static_cast<uint32_t>(steps);
    EXPECT_GT(added, n * 2 / 5);
    EXPECT_GT(removals, n * 2 / 5);
    EXPECT_GT(clears, n / 6);
    EXPECT_GT(copies, n / 100);
    EXPECT_GT(pointsInText, 0u);
  }
  // Clearing everything leaves no list behind.
  calls.result = 0;
  ASSERT_AN_OK(ANClearAnnos(doc, 0x1000, 0));
  EXPECT_FALSE(hasList(doc));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ClearRandomTest,
                         ::testing::ValuesIn(store_test::randomSeeds({20261222, 2, 7, 9})),
                         test_names::BySeed());

}  // namespace
