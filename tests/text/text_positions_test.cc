// ANIsAnnoTextPos and ANNextAnnoTextPos: the runs of inserted-text
// positions that the list's insertions give each place.
#include <gtest/gtest.h>

#include "cursor/cursor_list_support.h"

namespace {

using anno_test::pos;
using track_test::insertEntry;
using track_test::insertMark;
using track_test::insertText;

// The kind that puts a position inside inserted text. Its textIndex then counts from 0 through the
// run at that place.
constexpr uint32_t kIns = ANPOS_INSERTED;

class TextPositionsTest : public anno_test::AnnoTest {
 protected:
  void SetUp() override {
    AnnoTest::SetUp();
    doc_ = openText("0123456789abcdef\n");
  }
  // The next inserted-text position, or {25,25,25,25} when there is none.
  ANNOPOS next(ANNOPOS from) {
    ANNOPOS out{};
    const uint32_t rc = AN(ANNextAnnoTextPos(doc_, &from, &out));
    if (rc == ANERR_NOTFOUND) return ANNOPOS{25, 25, 25, 25};
    // A gtest ASSERT cannot stand in a function that returns a value, so an unexpected code is
    // only recorded here and whatever out holds goes on to the caller's comparison.
    EXPECT_EQ(ANERR_OK, rc);
    return out;
  }
  uint64_t doc_ = 0;
};

// Compares field by field with EXPECT, so one failure shows every field that differs.
void expectPos(const ANNOPOS& want, const ANNOPOS& got) {
  EXPECT_EQ(want.itemId, got.itemId);
  EXPECT_EQ(want.charId, got.charId);
  EXPECT_EQ(want.kind, got.kind);
  EXPECT_EQ(want.textIndex, got.textIndex);
}

// Must stay equal to what next() returns for ANERR_NOTFOUND, so that the end of a walk can be
// checked like a position.
const ANNOPOS kEnd{25, 25, 25, 25};

// The neighbouring kind 4 shows that a nonzero kind is not enough, and a null pointer is answered
// with 0.
TEST(TextPositionKind, OnlyKindFiveIsInsertedText) {
  ANNOPOS inside = pos(0, 3, kIns, 2);
  ANNOPOS plain = pos(0, 3);
  ANNOPOS other = pos(0, 3, 4, 0);
  EXPECT_EQ(1u, AN(ANIsAnnoTextPos(&inside)));
  EXPECT_EQ(0u, AN(ANIsAnnoTextPos(&plain)));
  EXPECT_EQ(0u, AN(ANIsAnnoTextPos(&other)));
  EXPECT_EQ(0u, AN(ANIsAnnoTextPos(nullptr)));
}

// "xyz" takes indices 0 to 2. A plain start before the place enters the run at 0, and index 2 has
// no successor.
TEST_F(TextPositionsTest, ThreeCharactersStepIndexByIndex) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "xyz")));
  expectPos(pos(0, 4, kIns, 0), next(pos(0, 1)));
  expectPos(pos(0, 4, kIns, 1), next(pos(0, 4, kIns, 0)));
  expectPos(pos(0, 4, kIns, 2), next(pos(0, 4, kIns, 1)));
  expectPos(kEnd, next(pos(0, 4, kIns, 2)));
}

TEST_F(TextPositionsTest, EndOfARunGoesToTheNextPlace) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "xyz")));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 9), "q")));
  // Index 2 is the last of "xyz", so the walk goes on to index 0 at character 9, not to an index 3
  // at character 4.
  expectPos(pos(0, 9, kIns, 0), next(pos(0, 4, kIns, 2)));
  expectPos(kEnd, next(pos(0, 9, kIns, 0)));
}

TEST_F(TextPositionsTest, PlainPositionAtThePlaceIsPastItsInsertions) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "xyz")));
  // A plain position sorts after the insertions at the same place, so "xyz" is already behind it.
  expectPos(kEnd, next(pos(0, 4)));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 7), "w")));
  // The same start finds "w" at 7, so the end reported above came from the order and not from
  // starting at a plain position.
  expectPos(pos(0, 7, kIns, 0), next(pos(0, 4)));
}

TEST_F(TextPositionsTest, TextAndMarkAtOnePlaceFormOneRun) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "ab")));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTMARK, insertMark(pos(0, 4))));
  // "ab" takes 0 and 1 and the mark takes 2: a different entry type continues the count instead of
  // starting a new run.
  expectPos(pos(0, 4, kIns, 2), next(pos(0, 4, kIns, 1)));
  expectPos(kEnd, next(pos(0, 4, kIns, 2)));
}

TEST_F(TextPositionsTest, EmptyTextOccupiesNoIndex) {
  // "" then a mark then "cd": indices 0 (mark), 1 and 2.
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "")));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTMARK, insertMark(pos(0, 4))));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "cd")));
  expectPos(pos(0, 4, kIns, 1), next(pos(0, 4, kIns, 0)));
  expectPos(pos(0, 4, kIns, 2), next(pos(0, 4, kIns, 1)));
  // Had the empty text taken an index, "d" would sit at 3 and this step would find it.
  expectPos(kEnd, next(pos(0, 4, kIns, 2)));
}

TEST_F(TextPositionsTest, PlaceWithOnlyAnEmptyTextIsNotOffered) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "")));
  // The list has an entry at 4, but it gives no index to stand on. Below, the walk passes over it
  // to reach 6.
  expectPos(kEnd, next(pos(0, 1)));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 6), "z")));
  expectPos(pos(0, 6, kIns, 0), next(pos(0, 1)));
}

TEST_F(TextPositionsTest, ItemAsAWholeComesBeforeItsFirstCharacter) {
  // An insertion at (1, all ones) lies before (1, 0): from (1, 3) it is
  // behind the walk and must not be offered again.
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(1, ANPOS_NONE), "a")));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(1, 5), "b")));
  expectPos(pos(1, ANPOS_NONE, kIns, 0), next(pos(0, 9)));
  expectPos(pos(1, 5, kIns, 0), next(pos(1, ANPOS_NONE)));
  // As a plain number all ones is larger than 3, so comparing charIds directly would wrongly offer
  // "a" here.
  expectPos(pos(1, 5, kIns, 0), next(pos(1, 3)));
}

TEST_F(TextPositionsTest, OtherListTypesAreNotInsertions) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_HILITE, track_test::hilite(pos(0, 2), pos(0, 8), 0)));
  expectPos(kEnd, next(pos(0, 1)));  // no insertion ever: hasInserts is 0
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTMARK, insertMark(pos(0, 6))));
  expectPos(pos(0, 6, kIns, 0), next(pos(0, 1)));
}

TEST_F(TextPositionsTest, NoListSuppressionAndBadArguments) {
  ANNOPOS from = pos(0, 0);
  ANNOPOS out{};
  EXPECT_EQ(ANERR_NOTFOUND, AN(ANNextAnnoTextPos(doc_, &from, &out)));  // no list
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "x")));
  // Suppression hides the entry without removing it: the same call finds it again once the setting
  // is back to 0.
  EXPECT_AN_OK(ANSuppressAnnos(doc_, 1));
  EXPECT_EQ(ANERR_NOTFOUND, AN(ANNextAnnoTextPos(doc_, &from, &out)));
  EXPECT_AN_OK(ANSuppressAnnos(doc_, 0));
  EXPECT_AN_OK(ANNextAnnoTextPos(doc_, &from, &out));
  // The list is present and not suppressed by now, so these refusals can come only from the
  // arguments.
  EXPECT_EQ(ANERR_BADPARAM, AN(ANNextAnnoTextPos(doc_, nullptr, &out)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANNextAnnoTextPos(doc_, &from, nullptr)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANNextAnnoTextPos(0, &from, &out)));
}

TEST_F(TextPositionsTest, DocumentWithoutRecordGivesTheLookupCode) {
  const uint64_t raw = openRawText("plain\n");
  ANNOPOS from = pos(0, 0);
  ANNOPOS out{};
  // Both pointers are good, and the answer differs from the ANERR_NOTFOUND that a document with a
  // record but no list gives.
  EXPECT_EQ(ANERR_FAILED, AN(ANNextAnnoTextPos(raw, &from, &out)));
}

TEST_F(TextPositionsTest, ResultMayOverwriteTheStartingPosition) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "xy")));
  ANNOPOS p = pos(0, 4, kIns, 0);
  // One variable serves as start and result, so the start must be fully read before the result is
  // written.
  ASSERT_AN_OK(ANNextAnnoTextPos(doc_, &p, &p));
  expectPos(pos(0, 4, kIns, 1), p);
}

}  // namespace
