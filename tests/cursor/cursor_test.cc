// The tracking cursor's walk state: what ANStartAnnoTrack answers, when
// ANTrackAnno is free, the reports of the non-highlight types and their
// carry-over to the call after they end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cursor/anno_track.h"
#include "cursor/cursor_list_support.h"

using anno::kTrackEnded;

namespace {

using anno_test::pos;
using track_test::insertEntry;
using track_test::record;

// All ones stands for no slot, because 0 is a valid index: the first entry of a list is reported
// as slot 0.
constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

// Every test works on the one track_ record: start fills it and trackAt moves it on, so a walk has
// to begin with start and go through ascending positions.
class CursorTest : public anno_test::AnnoTest {
 protected:
  void SetUp() override {
    AnnoTest::SetUp();
    doc_ = openText("0123456789abcdefghijklmnopqrstuvwxyz\n");
  }
  // The position is taken by value because the call wants a pointer; the tests can then pass a
  // temporary from pos directly.
  uint32_t start(ANNOPOS at) { return AN(ANStartAnnoTrack(doc_, &at, &track_)); }
  uint32_t trackAt(ANNOPOS at) { return AN(ANTrackAnno(doc_, &at, &track_)); }
  // "c:flags" for every character c of item 0 in [from, to] whose call
  // reports something.
  std::string walk(uint32_t from, uint32_t to) {
    // Calls trackAt for each character in turn, so it moves track_ along as a side effect. Silent
    // positions are left out, which makes the result a list of exactly where the cursor speaks up.
    std::string out;
    for (uint32_t c = from; c <= to; ++c) {
      const uint32_t flags = trackAt(pos(0, c));
      if (flags == 0) continue;
      if (!out.empty()) out += ' ';
      out += std::to_string(c) + ":" + std::to_string(flags);
    }
    return out;
  }
  uint64_t doc_ = 0;
  ANNOTRACK track_{};
};

TEST_F(CursorTest, StartWithoutAnnotationsIsNoTracking) {
  // The pattern makes sure that the zeros compared below were written by the call and not left
  // over from the fixture.
  std::memset(&track_, 0xAB, sizeof track_);
  EXPECT_EQ(0u, start(pos(0, 0)));  // no list
  const ANNOTRACK zero{};
  EXPECT_EQ(0, std::memcmp(&zero, &track_, sizeof track_));
  const uint64_t raw = openRawText("plain\n");
  ANNOPOS at = pos(0, 0);
  EXPECT_EQ(0u, AN(ANStartAnnoTrack(raw, &at, &track_)));
  // A null position or a null record is answered as no tracking, not as an error code.
  EXPECT_EQ(0u, AN(ANStartAnnoTrack(doc_, nullptr, &track_)));
  EXPECT_EQ(0u, AN(ANStartAnnoTrack(doc_, &at, nullptr)));
}

TEST_F(CursorTest, StartAnswersWhetherAnythingLiesAhead) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_HILITE, track_test::hilite(pos(0, 10), pos(0, 20), 0)));
  // The answer is 2 while an entry lies ahead or covers the position, 1 when the list has entries
  // but all of them are over, and 0 when there is nothing to track.
  EXPECT_EQ(2u, start(pos(0, 3)));  // ahead: the walk is free until its start
  EXPECT_EQ(0u, track_.current);
  EXPECT_EQ(kNoSlot, track_.hilite);
  EXPECT_EQ(10u, track_.nextPos.charId);
  EXPECT_EQ(2u, start(pos(0, 15)));  // inside: it changes at once
  // nextPos is the first position at which a step does any work. Starting at 3 puts it at the
  // highlight's start, 10; starting inside, at 15, leaves it at 15 so that the first step reports.
  EXPECT_EQ(15u, track_.nextPos.charId);
  EXPECT_EQ(1u, start(pos(0, 25)));  // over
  // Once nothing is left, the slot becomes kNoSlot and both parts of nextPos take the end value,
  // so later steps such as the one at 30 return 0.
  EXPECT_EQ(kNoSlot, track_.current);
  EXPECT_EQ(kTrackEnded, track_.nextPos.itemId);
  EXPECT_EQ(kTrackEnded, track_.nextPos.charId);
  EXPECT_EQ(0u, trackAt(pos(0, 30)));
  EXPECT_AN_OK(ANSuppressAnnos(doc_, 1));
  // Position 3 answered 2 above; with annotations suppressed, the same start reports no tracking
  // although the list is unchanged.
  EXPECT_EQ(0u, start(pos(0, 3)));
}

TEST_F(CursorTest, PositionBeforeNextPosLeavesTheRecordUntouched) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_SPAN, record(7, pos(0, 10), pos(0, 20))));
  ASSERT_EQ(2u, start(pos(0, 0)));
  // Plants a pending report by hand. Position 9 is before nextPos at 10, so the step must return
  // before it looks at this field, and the byte comparison shows that nothing was consumed.
  track_.spanPending = 1;  // would be reported by a call that proceeds
  const ANNOTRACK before = track_;
  EXPECT_EQ(0u, trackAt(pos(0, 9)));
  EXPECT_EQ(0, std::memcmp(&before, &track_, sizeof track_));
}

TEST_F(CursorTest, SpanIsReportedAtItsStartAndOnceAfterItsEnd) {
  VTRANNOTYPES span = record(0x33, pos(0, 5), pos(0, 8));
  span.list.userData = 0x5150;
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_SPAN, span));
  ASSERT_EQ(2u, start(pos(0, 0)));
  // The span covers 5 to 7, its end 8 being exclusive. The step at 5 reports it and sets
  // spanPending, which makes the step at 8 report it once more and clear the field.
  EXPECT_EQ(ANTRACK_SPAN, trackAt(pos(0, 5)));
  EXPECT_EQ(1u, track_.spanPending);
  EXPECT_EQ(0x5150u, track_.userData);
  EXPECT_EQ(0x33u, track_.annoId);
  EXPECT_EQ(0u, trackAt(pos(0, 6)));
  EXPECT_EQ(0u, trackAt(pos(0, 7)));
  EXPECT_EQ(ANTRACK_SPAN, trackAt(pos(0, 8)));
  EXPECT_EQ(0u, track_.spanPending);
  // The report after the end still carries the span's own user data, so a caller can tell which
  // span has closed.
  EXPECT_EQ(0x5150u, track_.userData);
  EXPECT_EQ(0u, trackAt(pos(0, 9)));
  EXPECT_EQ(kTrackEnded, track_.nextPos.itemId);
  EXPECT_EQ(kTrackEnded, track_.nextPos.charId);
}

TEST_F(CursorTest, PointTypesAreReportedAtTheirPosition) {
  VTRANNOTYPES v1 = track_test::pointValue(pos(0, 3), 111, 21);
  VTRANNOTYPES v2 = track_test::pointValue(pos(0, 5), 222, 22);
  VTRANNOTYPES ps = record(23, pos(0, 7), pos(0, 8));
  VTRANNOTYPES mark = track_test::insertMark(pos(0, 9));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_POINTVALUE, v1));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_POINTVALUE2, v2));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_POINTSPAN, ps));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTMARK, mark));
  // The four entries lie two characters apart, so each report can be told from its neighbours. The
  // silent step at 4 shows that a point value, unlike a span, is not carried over to the next
  // call.
  ASSERT_EQ(2u, start(pos(0, 0)));
  EXPECT_EQ(ANTRACK_POINTVALUE, trackAt(pos(0, 3)));
  EXPECT_EQ(111u, track_.value);
  EXPECT_EQ(21u, track_.annoId);
  EXPECT_EQ(0u, trackAt(pos(0, 4)));
  EXPECT_EQ(ANTRACK_POINTVALUE2, trackAt(pos(0, 5)));
  EXPECT_EQ(222u, track_.value);
  EXPECT_EQ(22u, track_.annoId);
  // A point span covers one character yet behaves like a span: it is reported at 7, and again at 8
  // because pointSpanPending was set.
  EXPECT_EQ(ANTRACK_POINTSPAN, trackAt(pos(0, 7)));
  EXPECT_EQ(1u, track_.pointSpanPending);
  EXPECT_EQ(ANTRACK_POINTSPAN, trackAt(pos(0, 8)));
  EXPECT_EQ(0u, track_.pointSpanPending);
  EXPECT_EQ(0u, trackAt(pos(0, 9)));  // a single-position insertion sets no flag
}

TEST_F(CursorTest, InsertedTextIsReportedWithItsTextObject) {
  VTRANNOTYPES ins = track_test::insertText(pos(0, 4), "abc", 0x55);
  ins.list.userData = 0x99;
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, ins));
  ASSERT_EQ(2u, start(pos(0, 0)));
  EXPECT_EQ(ANTRACK_INSERTTEXT, trackAt(pos(0, 4)));
  EXPECT_EQ(0x55u, track_.annoId);
  EXPECT_EQ(0x99u, track_.userData);
  // The field holds the address of the list's text object as an integer. It must be checked for
  // zero before it is cast back to a pointer and read.
  ASSERT_NE(0u, track_.text);
  EXPECT_EQ("abc", anno_test::u8(AN(ANTextChars(reinterpret_cast<const void*>(track_.text)))));
}

TEST_F(CursorTest, LastActiveEntryScannedWins) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_POINTVALUE, track_test::pointValue(pos(0, 3), 1, 31)));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_POINTVALUE, track_test::pointValue(pos(0, 3), 2, 32)));
  // The span is inserted last but starts at 1, ahead of the two point values at 3, so the scan
  // meets it first.
  VTRANNOTYPES span = record(33, pos(0, 1), pos(0, 9), 0);
  span.list.serial = 77;
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_SPAN, span));
  ASSERT_EQ(2u, start(pos(0, 0)));
  EXPECT_EQ(ANTRACK_SPAN, trackAt(pos(0, 1)));
  EXPECT_EQ(77u, track_.serial);
  // The flags of all active entries are combined, but fields they share, such as annoId, keep what
  // the last scanned entry wrote. Here that is 32, the second point value, and not the span's 33.
  EXPECT_EQ(ANTRACK_SPAN | ANTRACK_POINTVALUE, trackAt(pos(0, 3)));
  EXPECT_EQ(2u, track_.value);    // the later of the two point values
  EXPECT_EQ(32u, track_.annoId);  // the span scanned first, the points after it
}

TEST_F(CursorTest, WalkReportsOnlyWhereSomethingChanges) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_SPAN, record(1, pos(0, 2), pos(0, 6))));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_POINTVALUE, track_test::pointValue(pos(0, 4), 9)));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_SPAN, record(2, pos(0, 10), pos(0, 12))));
  ASSERT_EQ(2u, start(pos(0, 0)));
  // The span is reported where the walk must look (its start, the point
  // inside it, the position after each), and once after its end.
  EXPECT_EQ("2:1 4:5 5:1 6:1 10:1 12:1", walk(0, 20));
}

TEST_F(CursorTest, SuppressionStopsAWalk) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_SPAN, record(1, pos(0, 2), pos(0, 6))));
  ASSERT_EQ(2u, start(pos(0, 0)));
  EXPECT_AN_OK(ANSuppressAnnos(doc_, 1));
  // The suppressed step returns before it moves the walk, so lifting the suppression lets the same
  // position report the span without a new start.
  EXPECT_EQ(0u, trackAt(pos(0, 2)));
  EXPECT_AN_OK(ANSuppressAnnos(doc_, 0));
  EXPECT_EQ(ANTRACK_SPAN, trackAt(pos(0, 2)));
  EXPECT_AN_OK(ANEndAnnoTrack(doc_, &track_));
}

TEST_F(CursorTest, ForeignSlotInTheRecordReportsNothing) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_SPAN, record(1, pos(0, 2), pos(0, 6))));
  ASSERT_EQ(2u, start(pos(0, 0)));
  // The slot comes from a record the caller holds, so the step has to check it against the list
  // block before using it as an index. A slot out of range is answered with no report.
  track_.current = 5000;  // beyond the block
  EXPECT_EQ(0u, trackAt(pos(0, 2)));
}

}  // namespace
