// The walk by runs against the plain walk, which defines it: randomized
// documents (text items, objects, hidden text, breaks, invisible items,
// second numberings, several sections) with randomized annotations of
// every list type (overlapping, touching, inserted texts and marks, point
// values, spans, at positions of either numbering) are walked both ways and
// compared at every position (see util/walk_visits.h), for a few fixed
// seeds (ANNO_RANDOM_SEEDS runs others). Beside it, what runs look like on
// a small document and what a walk by runs costs in engine calls.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "edit/clear_support.h"
#include "store/store_list_support.h"
#include "util/param_names.h"
#include "util/testutil.h"
#include "util/walk_documents.h"
#include "util/walk_visits.h"

namespace {

using anno_test::pos;
using walk_documents::annotate;
using walk_documents::placesOf;
using walk_documents::randomDocument;
using walk_visits::Walk;

constexpr size_t kBound = walk_documents::kBound;
constexpr ANNOPOS kStart = walk_documents::kStart;

void expectSameWalks(uint64_t doc, ANNOPOS start, bool tracking, uint32_t flags) {
  const Walk plain = walk_visits::plainWalk(doc, start, tracking, flags, kBound);
  std::string fault;
  const Walk runs = walk_visits::runWalk(doc, start, tracking, flags, kBound, &fault);
  EXPECT_EQ("", fault);
  EXPECT_FALSE(plain.cut);
  EXPECT_EQ("", walk_visits::firstDifference(plain, runs))
      << "tracking " << tracking << ", flags " << flags;
}

class RunWalkRandomTest : public anno_test::AnnoTest,
                          public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RunWalkRandomTest, RunsGiveWhatThePlainWalkGivesAtEveryPosition) {
  std::mt19937 rng(GetParam());
  for (int round = 0; round < store_test::randomSteps(12); ++round) {
    const std::string json = randomDocument(rng);
    SCOPED_TRACE(json);
    const uint64_t doc = openFixture(json);
    const std::vector<ANNOPOS> places = placesOf(doc);
    ASSERT_FALSE(places.empty());
    expectSameWalks(doc, kStart, true, 0);  // nothing to track yet
    annotate(doc, rng, places, 1 + static_cast<int>(rng() % 24));
    for (const uint32_t flags : {0u, 0x800000u}) {
      expectSameWalks(doc, kStart, true, flags);
      expectSameWalks(doc, kStart, false, flags);
      expectSameWalks(doc, places[rng() % places.size()], true, flags);
    }
    ASSERT_EQ(ANERR_OK, AN(ANSuppressAnnos(doc, 1)));
    expectSameWalks(doc, kStart, true, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RunWalkRandomTest,
                         ::testing::ValuesIn(store_test::randomSeeds({1, 2, 3, 4, 5, 6, 7, 8})),
                         test_names::BySeed());

class RunWalkTest : public anno_test::AnnoTest {
 protected:
  // The runs of a walk from the start: first position, length, flags.
  std::vector<std::string> runsOf(uint64_t doc) {
    std::vector<std::string> out;
    ANNOTRACK track;
    ANNOTEXTTRACK text;
    ANNOPOS start = kStart;
    const uint32_t tracking = ANStartAnnoTrack(doc, &start, &track);
    EXPECT_EQ(ANERR_OK, ANStartAnnoTextTrack(doc, &text));
    ANNORUN run{};
    run.size = ANNORUN_SIZE_V1;
    run.pos = start;
    for (;;) {
      EXPECT_EQ(ANERR_OK, AN(ANNextRun(doc, &run, tracking != 0 ? &track : nullptr, &text, 0)));
      std::string r = std::to_string(run.pos.charId == ANPOS_NONE ? -1 : int(run.pos.charId));
      if (run.pos.kind == ANPOS_INSERTED) r += "+" + std::to_string(run.pos.textIndex);
      r += "x" + std::to_string(run.length);
      if (run.trackFlags != 0) r += " f" + std::to_string(run.trackFlags);
      if (run.text != nullptr) {
        std::vector<uint16_t> units(run.text, run.text + run.length);
        units.push_back(0);
        r += " " + anno_test::u8(units.data());
      }
      out.push_back(r);
      if (run.step != ANERR_OK) break;
      run.pos = run.next;
    }
    ANEndAnnoTextTrack(doc, &text);
    return out;
  }
};

TEST_F(RunWalkTest, ChangesCutTheRunsOfAnItem) {
  using namespace clear_test;
  const uint64_t doc = openFixture(R"({"items": ["abcdefgh", {"object": "x"}, "ij"]})");
  EXPECT_EQ((std::vector<std::string>{"-1x1", "0x8 abcdefgh", "-1x1", "9x2 ij"}), runsOf(doc));
  ASSERT_EQ(ANERR_OK, AN(addHilite(doc, pos(0, 2), pos(0, 5), 1)));
  ASSERT_EQ(ANERR_OK, AN(addText(doc, pos(0, 6), "XY", 2)));
  ASSERT_EQ(ANERR_OK, AN(addValue(doc, ANTYPE_POINTVALUE, pos(2, 10), 7, 3)));
  EXPECT_EQ((std::vector<std::string>{"-1x1", "0x2 ab", "2x3 f2 cde", "5x1 f2 f", "6+0x1", "6+1x1",
                                      "6x1 f32 g", "7x1 h", "-1x1", "9x1 i", "10x1 f4 j"}),
            runsOf(doc));
}

TEST_F(RunWalkTest, AnnotationsAddedBetweenRunsAreSeenAsThePlainWalkSeesThem) {
  using namespace clear_test;
  const uint64_t doc = openFixture(R"({"items": ["abcdefghij", "klmnopqrst"]})");
  ASSERT_EQ(ANERR_OK, AN(addText(doc, pos(1, 18), "X", 1)));
  ANNOTRACK track;
  ANNOTEXTTRACK text;
  ANNORUN run{};
  run.size = ANNORUN_SIZE_V1;
  run.pos = kStart;
  ASSERT_EQ(2u, AN(ANStartAnnoTrack(doc, &run.pos, &track)));
  ASSERT_EQ(ANERR_OK, AN(ANStartAnnoTextTrack(doc, &text)));
  std::vector<std::string> seen;
  for (;; run.pos = run.next) {
    // Once the walk is in the second item, ahead of it: an inserted text
    // and a highlight, both before the place with inserted text that the
    // walk knows of. The inserted text is visited; the highlight, added
    // before the tracking record's nextPos, is not seen, as ANTrackAnno
    // does not see it.
    if (run.pos.itemId == 1 && seen.size() == 2) {
      ASSERT_EQ(ANERR_OK, AN(addText(doc, pos(1, 12), "Y", 2)));
      ASSERT_EQ(ANERR_OK, AN(addHilite(doc, pos(1, 14), pos(1, 15), 3)));
    }
    ASSERT_EQ(ANERR_OK, AN(ANNextRun(doc, &run, &track, &text, 0)));
    seen.push_back(std::to_string(static_cast<int32_t>(run.pos.charId)) +
                   (run.pos.kind == ANPOS_INSERTED ? "+" : "x") + std::to_string(run.length));
    if (run.step != ANERR_OK) break;
  }
  EXPECT_EQ(
      (std::vector<std::string>{"-1x1", "0x10", "10x2", "12+1", "12x6", "18+1", "18x1", "19x1"}),
      seen);
  ANEndAnnoTextTrack(doc, &text);
}

TEST_F(RunWalkTest, ABareWalkCallsTheEngineOncePerItem) {
  std::string text;
  for (int line = 0; line < 200; ++line) text += std::string(60, 'a' + line % 26) + "\n";
  const uint64_t doc = openText(text);
  EngineResetCallCounts();
  std::string fault;
  const Walk runs = walk_visits::runWalk(doc, kStart, false, 0, kBound, &fault);
  ASSERT_EQ("", fault);
  ASSERT_EQ(200u * 61 + 1, runs.visits.size());
  uint64_t calls = 0;
  for (uint32_t i = 0; const char* name = EngineServiceName(i); ++i) calls += EngineCallCount(name);
  // Per run: the record pinned and released; per item: its text, read once.
  EXPECT_EQ(200u, EngineCallCount("CHGetItemText"));
  EXPECT_LE(calls, 4u * 201 + 8);
}

TEST_F(RunWalkTest, AWrongRecordIsRefused) {
  const uint64_t doc = openText("abc\n");
  ANNORUN run{};
  run.size = ANNORUN_SIZE_V1 - 8;
  EXPECT_EQ(ANERR_BADPARAM, AN(ANNextRun(doc, &run, nullptr, nullptr, 0)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANNextRun(doc, nullptr, nullptr, nullptr, 0)));
}

}  // namespace
