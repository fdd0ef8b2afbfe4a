// Placement of type-3 spans: trimming to what is visible, cutting at
// object positions into type-3 and type-7 pieces, one callback per span,
// serial numbers of the pieces, and the failure paths of the walk.
#include <gtest/gtest.h>

#include "add/add_test_support.h"
#include "add/placement.h"
#include "store/list_check.h"

using anno::checkDocList;
using anno::kPlacePiece;
using anno::placeAnno;

namespace anno_test {
namespace {

// Item 0 "Hello " (chars 0-5), 1 an object, 2 " world" (7-12),
// 3 an invisible item, 4 "tail" (13-16).
const char* const kObjectDoc =
    R"({"items":["Hello ",{"object":"logo.png"}," world",{"invisible":240},"tail"]})";
// Item 0 "ab" (0-1), 1 and 2 invisible (240, 241), 3 "cd" (2-3).
const char* const kInvisibleDoc = R"({"items":["ab",{"invisible":240},{"invisible":241},"cd"]})";

constexpr uint32_t kWhole = ANPOS_NONE;

struct Piece {
  uint16_t type;
  ANNOPOS start;
  ANNOPOS end;
};

void expectChain(uint64_t doc, const std::vector<Piece>& want) {
  const std::vector<ChainEntry> chain = listChain(doc);
  ASSERT_EQ(want.size(), chain.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(want[i].type, chain[i].type);
    EXPECT_TRUE(samePos(want[i].start, chain[i].anno.list.start))
        << posText(chain[i].anno.list.start);
    EXPECT_TRUE(samePos(want[i].end, chain[i].anno.list.end)) << posText(chain[i].anno.list.end);
  }
  EXPECT_EQ("", checkDocList(doc));
}

class PlacementSpanTest : public AnnoTest {
 protected:
  uint64_t open(const char* fixture) {
    return openFixture(fixture, nullptr, &CallbackRecorder::callback, rec_.data());
  }
  CallbackRecorder rec_;
};

TEST_F(PlacementSpanTest, SpanOverAnObjectGivesTwoSpansAndAPointSpan) {
  const uint64_t doc = open(kObjectDoc);
  const ANNOSPAN48 s = span(7, pos(0, 0), pos(4, 15), 0x55);
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &s));

  expectChain(doc, {{ANTYPE_SPAN, pos(0, 0), pos(1, kWhole)},
                    {ANTYPE_POINTSPAN, pos(1, kWhole), pos(1, 0)},
                    {ANTYPE_SPAN, pos(2, 7), pos(4, 15)}});
  const std::vector<ChainEntry> chain = listChain(doc);
  for (const ChainEntry& e : chain) {
    EXPECT_EQ(7u, e.anno.list.annoId);
    EXPECT_EQ(0x55u, e.anno.list.userData);
    EXPECT_EQ(64u, e.anno.list.size);
  }
  // The outer call takes serial 1 and keeps it for the last piece; the
  // pieces placed during the walk take 2 and 3.
  EXPECT_EQ(2u, chain[0].anno.list.serial);
  EXPECT_EQ(3u, chain[1].anno.list.serial);
  EXPECT_EQ(1u, chain[2].anno.list.serial);
  EXPECT_EQ(3u, serialCounter(doc));

  ASSERT_EQ(1u, rec_.calls.size());
  EXPECT_EQ(1u, rec_.calls[0].message);
  EXPECT_EQ(ANTYPE_SPAN, rec_.calls[0].argument);
  EXPECT_TRUE(samePos(pos(0, 0), rec_.calls[0].anno.list.start));
  EXPECT_TRUE(samePos(pos(4, 15), rec_.calls[0].anno.list.end));
  EXPECT_EQ(1u, rec_.calls[0].anno.list.serial);
}

TEST_F(PlacementSpanTest, SpanEndingOnAnObjectCoversItWhole) {
  const uint64_t doc = open(kObjectDoc);
  // Without the rule the end (1, 5) would lie after the object position
  // (1, whole) and the span would be cut there.
  const ANNOSPAN48 s = span(1, pos(0, 2), pos(1, 5));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &s));
  expectChain(doc, {{ANTYPE_SPAN, pos(0, 2), pos(1, kWhole)}});
}

TEST_F(PlacementSpanTest, StartOnAnInvisibleItemMovesToTheNextVisiblePosition) {
  const uint64_t doc = open(kObjectDoc);
  const ANNOSPAN48 s = span(1, pos(3, kWhole), pos(4, 15));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &s));
  expectChain(doc, {{ANTYPE_SPAN, pos(4, 13), pos(4, 15)}});
}

TEST_F(PlacementSpanTest, EndOnInvisibleItemsMovesBackToTheLastVisiblePosition) {
  const uint64_t doc = open(kInvisibleDoc);
  const ANNOSPAN48 s = span(1, pos(0, 0), pos(2, kWhole));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &s));
  expectChain(doc, {{ANTYPE_SPAN, pos(0, 0), pos(1, kWhole)}});
}

TEST_F(PlacementSpanTest, SpanWhollyOnInvisibleItemsKeepsItsLastPosition) {
  const uint64_t doc = open(kInvisibleDoc);
  const ANNOSPAN48 s = span(1, pos(1, kWhole), pos(3, 2));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &s));
  expectChain(doc, {{ANTYPE_SPAN, pos(2, kWhole), pos(3, 2)}});
  EXPECT_EQ(1u, rec_.calls.size());
}

TEST_F(PlacementSpanTest, OnePositionSpanCoversOnePosition) {
  const uint64_t doc = open(kObjectDoc);
  const ANNOSPAN48 s = span(1, pos(0, 2), pos(0, 2));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &s));
  expectChain(doc, {{ANTYPE_SPAN, pos(0, 2), pos(0, 3)}});
}

TEST_F(PlacementSpanTest, TextAlreadyCoveredIsSkippedAndTheRestMerges) {
  const uint64_t doc = open(kObjectDoc);
  const ANNOSPAN48 first = span(1, pos(0, 0), pos(0, 3));
  const ANNOSPAN48 second = span(2, pos(0, 1), pos(0, 5));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &first));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &second));
  // The second span starts where the first ends and merges into it.
  expectChain(doc, {{ANTYPE_SPAN, pos(0, 0), pos(0, 5)}});
  EXPECT_EQ(2u, rec_.calls.size());
}

// With no position left to pass, the span keeps the last position it
// examined; lying strictly inside the other span it stays an entry of
// its own.
TEST_F(PlacementSpanTest, SpanWhollyCoveredKeepsItsLastExaminedPosition) {
  const uint64_t doc = open(kObjectDoc);
  const ANNOSPAN48 outer = span(1, pos(2, 7), pos(2, 12));
  const ANNOSPAN48 inner = span(2, pos(2, 8), pos(2, 10));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &outer));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &inner));
  expectChain(doc, {{ANTYPE_SPAN, pos(2, 7), pos(2, 12)}, {ANTYPE_SPAN, pos(2, 9), pos(2, 10)}});
  ASSERT_EQ(2u, rec_.calls.size());
  EXPECT_EQ(2u, rec_.calls[1].anno.list.annoId);
}

TEST_F(PlacementSpanTest, SwappedSpanIsPlacedInOrderAndAnnouncedSwapped) {
  const uint64_t doc = open(kObjectDoc);
  const ANNOSPAN48 s = span(1, pos(2, 12), pos(2, 8));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &s));
  expectChain(doc, {{ANTYPE_SPAN, pos(2, 8), pos(2, 12)}});
  ASSERT_EQ(1u, rec_.calls.size());
  EXPECT_TRUE(samePos(pos(2, 8), rec_.calls[0].anno.list.start));
  EXPECT_TRUE(samePos(pos(2, 12), rec_.calls[0].anno.list.end));
}

TEST_F(PlacementSpanTest, ObjectAlreadyMarkedGetsNoSecondPointSpan) {
  const uint64_t doc = open(kObjectDoc);
  const ANNOSPAN48 first = span(1, pos(0, 4), pos(2, 8));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &first));
  const ANNOSPAN48 again = span(2, pos(0, 0), pos(4, 15));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &again));
  int pointSpans = 0;
  for (const ChainEntry& e : listChain(doc))
    if (e.type == ANTYPE_POINTSPAN) ++pointSpans;
  EXPECT_EQ(1, pointSpans);
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(PlacementSpanTest, SpanOverAnInsertMarkIsCutThere) {
  const uint64_t doc = open(kObjectDoc);
  const ANNOPOSITION32 mark = position32(9, pos(2, 9));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_INSERTMARK, &mark));
  const ANNOSPAN48 s = span(1, pos(2, 7), pos(2, 12));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &s));
  int pointSpans = 0;
  for (const ChainEntry& e : listChain(doc)) {
    if (e.type != ANTYPE_POINTSPAN) continue;
    ++pointSpans;
    EXPECT_EQ(ANPOS_INSERTED, e.anno.list.start.kind);
    EXPECT_EQ(9u, e.anno.list.start.charId);
  }
  EXPECT_EQ(1, pointSpans);
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(PlacementSpanTest, PiecesMakeNoCallbackOfTheirOwn) {
  const uint64_t doc = open(kObjectDoc);
  VTRANNOTYPES piece{};
  piece.list.size = 64;
  piece.list.annoId = 3;
  piece.list.start = pos(0, 1);
  piece.list.end = pos(0, 4);
  ASSERT_AN_OK(placeAnno(doc, ANTYPE_SPAN, &piece, kPlacePiece));
  EXPECT_TRUE(rec_.calls.empty());
  expectChain(doc, {{ANTYPE_SPAN, pos(0, 1), pos(0, 4)}});
}

// Every allocation of an adding walk may fail: the code is 13, no
// callback is made and nothing leaks (checked at tear-down).
TEST_F(PlacementSpanTest, EveryFailingAllocationGives13WithoutCallback) {
  bool succeeded = false;
  for (uint32_t n = 1; n < 40 && !succeeded; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    CallbackRecorder rec;
    const uint64_t doc = openFixture(kObjectDoc, nullptr, &CallbackRecorder::callback, rec.data());
    const ANNOSPAN48 s = span(7, pos(0, 0), pos(4, 15));
    EngineClearFaults();
    EngineFailAlloc(n);
    const uint32_t code = AN(ANAddAnno(doc, ANTYPE_SPAN, &s));
    if (EngineFaultsFired() == 0) {
      EXPECT_EQ(ANERR_OK, code);
      EXPECT_EQ(1u, rec.calls.size());
      EXPECT_EQ(3u, listChain(doc).size());
      succeeded = true;
    } else {
      EXPECT_EQ(ANERR_ALLOCFAILED, code);
      EXPECT_TRUE(rec.calls.empty());
    }
    EngineClearFaults();
    EXPECT_EQ("", checkDocList(doc));
  }
  EXPECT_TRUE(succeeded);
}

// The first read checks the span's start: failing, it refuses the span
// and changes nothing. Later unreadable chunker items count as visible
// text without objects; the placement still succeeds and leaves a
// consistent list.
TEST_F(PlacementSpanTest, FailingChangeItemReadsLeaveAConsistentList) {
  const ANNOSPAN48 s = span(7, pos(0, 0), pos(4, 15));
  const uint64_t probe = openFixture(kObjectDoc);
  EngineResetCallCounts();
  ASSERT_AN_OK(ANAddAnno(probe, ANTYPE_SPAN, &s));
  const uint64_t reads = EngineCallCount("CHGetChangeItem");
  ASSERT_GT(reads, 0u);
  bool clean = false;
  for (uint32_t n = 1; n <= reads + 1 && !clean; ++n) {
    SCOPED_TRACE("CHGetChangeItem call " + std::to_string(n));
    const uint64_t doc = openFixture(kObjectDoc);
    EngineClearFaults();
    EngineFailCall("CHGetChangeItem", n, 25);
    EXPECT_EQ(n == 1 ? ANERR_NOTFOUND : ANERR_OK, AN(ANAddAnno(doc, ANTYPE_SPAN, &s)));
    clean = EngineFaultsFired() == 0;
    EngineClearFaults();
    EXPECT_EQ(n == 1, listChain(doc).empty());
    EXPECT_EQ("", checkDocList(doc));
  }
  EXPECT_TRUE(clean);
}

}  // namespace
}  // namespace anno_test
