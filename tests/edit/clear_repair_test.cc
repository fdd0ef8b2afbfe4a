// ANClearAnnos removing insertions: the positions of the place move past
// the removed characters, entries left on them go or shrink to one
// position, and a removed mark joins the two texts beside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/anno_doc.h"
#include "edit/clear_support.h"
#include "store/text_store.h"

using anno::checkDocList;
using anno::kNone;

namespace {

using namespace clear_test;
using store_test::chain;

// "c3" for character 3 of item 0, "c3^4" for inserted index 4 there.
std::string posText(const ANNOPOS& p) {
  std::string s = (p.itemId != 0 ? "i" + std::to_string(p.itemId) + "." : std::string()) + "c" +
                  std::to_string(p.charId);
  if (p.kind == kIns) s += "^" + std::to_string(p.textIndex);
  return s;
}

// The chain as "id:start-end" (type-5 entries with their text).
std::vector<std::string> entries(uint64_t doc) {
  std::vector<std::string> out;
  for (const auto& e : chain(doc)) {
    std::string s = std::to_string(e.annoId) + ":" + posText(e.start) + "-" + posText(e.end);
    if (e.type == ANTYPE_INSERTTEXT) s += "'" + e.text + "'";
    out.push_back(s);
  }
  return out;
}

using Entries = std::vector<std::string>;

class ClearRepairTest : public anno_test::AnnoTest {
 protected:
  void SetUp() override {
    AnnoTest::SetUp();
    doc_ = openFixture(kTwoItems, nullptr, recordCall, recorderData(&calls_));
  }
  // Insertions at character 3 of item 0, in the order given: texts, or "|"
  // for a mark; ids from 10 on.
  void insertAtPlace(const std::vector<std::string>& pieces) {
    uint32_t id = 10;
    for (const std::string& p : pieces) {
      if (p == "|") {
        ASSERT_AN_OK(addMark(doc_, pos(0, 3), id));
      } else {
        ASSERT_AN_OK(addText(doc_, pos(0, 3), p, id));
      }
      ++id;
    }
  }
  void clearId(uint32_t id) {
    calls_.calls.clear();
    EXPECT_AN_OK(ANClearAnnos(doc_, 0x2000, id));
    EXPECT_EQ("", checkDocList(doc_));
  }
  std::string walked() { return describe(walkTexts(doc_)); }

  uint64_t doc_ = 0;
  Recorder calls_;
};

TEST_F(ClearRepairTest, IndicesBehindARemovedTextMoveDown) {
  insertAtPlace({"abc", "|", "defg"});
  ASSERT_EQ((Entries{"10:c3^3-c3^4'abc'", "11:c3^4-c3^5", "12:c3-c4'defg'"}), entries(doc_));
  ASSERT_AN_OK(addHilite(doc_, pos(0, 3, kIns, 4), pos(0, 3, kIns, 6), 1));
  clearId(10);
  EXPECT_EQ((Entries{"11:c3^1-c3^2", "1:c3^1-c3^3", "12:c3-c4'defg'"}), entries(doc_));
  EXPECT_EQ("(0,3)=|defg ", walked());
}

TEST_F(ClearRepairTest, HighlightInsideARemovedTextGoesWithoutCallback) {
  insertAtPlace({"abc"});
  ASSERT_AN_OK(addHilite(doc_, pos(0, 3, kIns, 0), pos(0, 3, kIns, 2), 1));
  ASSERT_AN_OK(addHilite(doc_, pos(1, 12), pos(1, 13), 2));
  clearId(10);
  EXPECT_EQ((std::vector<uint32_t>{10}), calls_.removedIds());
  EXPECT_EQ((Entries{"2:i1.c12-i1.c13"}), entries(doc_));
}

TEST_F(ClearRepairTest, SilentRemovalOfTheEventSlotResetsTheEventState) {
  insertAtPlace({"abc"});
  ASSERT_AN_OK(addHilite(doc_, pos(0, 3, kIns, 0), pos(0, 3, kIns, 2), 1));
  ANNOPOS at = pos(0, 3, kIns, 1);
  AN(ANAnnoEvent(doc_, 16, 0xFFFFFFFE, &at));
  const uint32_t hiliteSlot = chain(doc_)[0].slot;
  {
    DocRecord rec(doc_);
    ASSERT_EQ(hiliteSlot, rec->eventSlot);
  }
  ASSERT_AN_OK(addHilite(doc_, pos(1, 12), pos(1, 13), 2));
  clearId(10);
  DocRecord rec(doc_);
  EXPECT_EQ(kNone, rec->eventSlot) << "the emptied highlight's slot is free now";
  EXPECT_EQ(kNone, rec->eventPos.itemId);
}

TEST_F(ClearRepairTest, HighlightInsideARemovedTextBeforeOtherTextGoes) {
  insertAtPlace({"abc", "|", "de"});
  ASSERT_AN_OK(addHilite(doc_, pos(0, 3, kIns, 1), pos(0, 3, kIns, 3), 1));
  ASSERT_AN_OK(addSpan(doc_, pos(0, 3, kIns, 0), pos(0, 3, kIns, 2), 2));
  clearId(10);
  EXPECT_EQ((std::vector<uint32_t>{10}), calls_.removedIds());
  EXPECT_EQ((Entries{"11:c3^1-c3^2", "12:c3-c4'de'"}), entries(doc_));
}

TEST_F(ClearRepairTest, PointInsideARemovedTextKeepsOnePosition) {
  insertAtPlace({"abc"});
  ASSERT_AN_OK(addValue(doc_, ANTYPE_POINTVALUE, pos(0, 3, kIns, 1), 42, 1));
  clearId(10);
  // Nothing else is inserted there: the value moves to the place itself.
  EXPECT_EQ((Entries{"1:c3-c4"}), entries(doc_));
}

TEST_F(ClearRepairTest, PointInsideARemovedTextMovesToTheTextAfterIt) {
  insertAtPlace({"abc", "|"});
  ASSERT_AN_OK(addValue(doc_, ANTYPE_POINTVALUE2, pos(0, 3, kIns, 2), 42, 1));
  clearId(10);
  EXPECT_EQ((Entries{"1:c3^0-c3^1", "11:c3-c4"}), entries(doc_));
  EXPECT_EQ("(0,3)=| ", walked());
}

// The highlight was added on index 1 of the place while only the mark was
// there, so it stands before the mark; the text added next lies under it.
// When that text (the place's last) goes, the highlight falls back to the
// place itself and must move behind the mark, which keeps its index.
TEST_F(ClearRepairTest, EntryFallingBackToThePlaceMovesBehindItsInsertedText) {
  ASSERT_AN_OK(addMark(doc_, pos(0, 3), 9));
  ASSERT_AN_OK(addHilite(doc_, pos(0, 3, kIns, 1), pos(0, 4), 1));
  ASSERT_AN_OK(addText(doc_, pos(0, 3), "kkk", 10));
  ASSERT_EQ((Entries{"1:c3^1-c4", "9:c3^1-c3^2", "10:c3-c4'kkk'"}), entries(doc_));
  clearId(10);
  EXPECT_EQ((Entries{"9:c3^1-c3^2", "1:c3-c4"}), entries(doc_));
  EXPECT_EQ("(0,3)=| ", walked());
}

TEST_F(ClearRepairTest, HighlightEndingInARemovedTextEndsAtThePlace) {
  insertAtPlace({"abc"});
  ASSERT_AN_OK(addHilite(doc_, pos(0, 1), pos(0, 3, kIns, 1), 1));
  clearId(10);
  EXPECT_EQ((Entries{"1:c1-c3"}), entries(doc_));
}

TEST_F(ClearRepairTest, HighlightReachingIntoAFollowingTextKeepsItsPart) {
  // The removed text is not the place's last: what lay on it moves to the
  // first character after it.
  insertAtPlace({"abc", "|", "de"});
  ASSERT_AN_OK(addHilite(doc_, pos(0, 3, kIns, 1), pos(0, 3, kIns, 5), 1));
  clearId(10);
  EXPECT_EQ((Entries{"1:c3^0-c3^2", "11:c3^1-c3^2", "12:c3-c4'de'"}), entries(doc_));
  EXPECT_EQ("(0,3)=|de ", walked());
}

TEST_F(ClearRepairTest, PositionsBeforeTheRemovedTextStay) {
  insertAtPlace({"ab", "|", "cde"});
  ASSERT_AN_OK(addHilite(doc_, pos(0, 3, kIns, 0), pos(0, 3, kIns, 2), 1));
  ASSERT_AN_OK(addHilite(doc_, pos(0, 3, kIns, 1), pos(0, 3, kIns, 5), 2));
  ASSERT_AN_OK(addHilite(doc_, pos(0, 3, kIns, 3), pos(0, 3, kIns, 5), 3));
  clearId(12);
  // 2 ran into the removed text, which was the place's last: it ends at the
  // place now. 3 lay wholly on it and is gone.
  EXPECT_EQ((Entries{"1:c3^0-c3^2", "2:c3^1-c3", "10:c3^2-c3^3'ab'", "11:c3^3-c3^4"}),
            entries(doc_));
  EXPECT_EQ("(0,3)=ab| ", walked());
}

TEST_F(ClearRepairTest, RemovingAMarkJoinsTheTextsBesideIt) {
  insertAtPlace({"ab", "|", "cd"});
  ASSERT_EQ((Entries{"10:c3^2-c3^3'ab'", "11:c3^3-c3^4", "12:c3-c4'cd'"}), entries(doc_));
  const uint32_t leftSlot = chain(doc_)[0].slot;
  clearId(11);
  EXPECT_EQ((std::vector<uint32_t>{11}), calls_.removedIds());
  ASSERT_EQ((Entries{"10:c3-c4'abcd'"}), entries(doc_));
  EXPECT_EQ(leftSlot, chain(doc_)[0].slot);
  EXPECT_EQ(1u, store_test::header(doc_).count);
  EXPECT_EQ("(0,3)=abcd ", walked());
  DocRecord rec(doc_);
  EXPECT_EQ(0u, rec->textStore->useCount(nuk::WString("ab")));
  EXPECT_EQ(0u, rec->textStore->useCount(nuk::WString("cd")));
  EXPECT_EQ(1u, rec->textStore->useCount(nuk::WString("abcd")));
}

TEST_F(ClearRepairTest, JoinedTextBeforeFurtherInsertionsKeepsItsIndex) {
  insertAtPlace({"ab", "|", "cd", "|", "ef"});
  ASSERT_EQ((Entries{"10:c3^2-c3^3'ab'", "11:c3^3-c3^4", "12:c3^5-c3^6'cd'", "13:c3^6-c3^7",
                     "14:c3-c4'ef'"}),
            entries(doc_));
  clearId(11);
  EXPECT_EQ((Entries{"10:c3^4-c3^5'abcd'", "13:c3^5-c3^6", "14:c3-c4'ef'"}), entries(doc_));
  EXPECT_EQ("(0,3)=abcd|ef ", walked());
}

TEST_F(ClearRepairTest, EntriesInsideTheRightTextMoveBeforeTheJoinedOne) {
  insertAtPlace({"ab", "|", "cd"});
  ASSERT_AN_OK(addHilite(doc_, pos(0, 3, kIns, 4), pos(0, 3, kIns, 5), 1));   // on 'd'
  ASSERT_AN_OK(addValue(doc_, ANTYPE_POINTVALUE, pos(0, 3, kIns, 3), 7, 2));  // on 'c'
  ASSERT_AN_OK(addHilite(doc_, pos(0, 3, kIns, 0), pos(0, 3, kIns, 1), 3));   // on 'a'
  clearId(11);
  const Entries got = entries(doc_);
  ASSERT_EQ(4u, got.size());
  EXPECT_EQ("10:c3-c4'abcd'", got.back()) << "the joined text stands behind what lies on it";
  EXPECT_EQ((Entries{"3:c3^0-c3^1", "2:c3^2-c3^3", "1:c3^3-c3^4"}),
            Entries(got.begin(), got.end() - 1));
  // Tracking sees the highlight on 'd' where it was.
  ANNOPOS at = pos(0, 3, kIns, 3);
  ANNOTRACK track;
  ASSERT_EQ(2u, AN(ANStartAnnoTrack(doc_, &at, &track)));
  EXPECT_NE(0u, AN(ANTrackAnno(doc_, &at, &track)) & ANTRACK_HILITE);
}

TEST_F(ClearRepairTest, MarkWithoutTextOnBothSidesJoinsNothing) {
  insertAtPlace({"ab", "|"});
  clearId(11);
  EXPECT_EQ((Entries{"10:c3^2-c3^3'ab'"}), entries(doc_));
  EXPECT_EQ("(0,3)=ab ", walked());
  // Text added at the place afterwards still joins the remaining one.
  ASSERT_AN_OK(addText(doc_, pos(0, 3), "x", 20));
  EXPECT_EQ("", checkDocList(doc_));
  EXPECT_EQ("(0,3)=abx ", walked());
}

TEST_F(ClearRepairTest, JoinedNeighbourThatIsSelectedGoesWithoutCallback) {
  ASSERT_AN_OK(addText(doc_, pos(0, 3), "ab", 0x04));
  ASSERT_AN_OK(addMark(doc_, pos(0, 3), 0x31));
  ASSERT_AN_OK(addText(doc_, pos(0, 3), "cd", 0x33));
  calls_.calls.clear();
  EXPECT_AN_OK(ANClearAnnos(doc_, 0x1000, 0x01));
  EXPECT_EQ((std::vector<uint32_t>{0x31}), calls_.removedIds());
  EXPECT_EQ((Entries{"4:c3-c4'abcd'"}), entries(doc_));
  EXPECT_EQ("", checkDocList(doc_));
}

// The mark's right neighbour is the entry that follows it in the chain;
// the join frees that slot, and the slot of an earlier removal with a
// stale host record sits behind it on the free list. Mode 0 must go on
// with the live chain, removing the later host highlight and nothing else.
TEST_F(ClearRepairTest, ModeZeroAcrossAJoinFollowsTheLiveChain) {
  ASSERT_AN_OK(addHilite(doc_, pos(1, 15), pos(1, 16), 7));
  ASSERT_AN_OK(addText(doc_, pos(0, 3), "ab", 0x80000010));
  ASSERT_AN_OK(addMark(doc_, pos(0, 3), 2));
  ASSERT_AN_OK(addText(doc_, pos(0, 3), "cd", 0x80000012));
  ASSERT_AN_OK(addHilite(doc_, pos(1, 12), pos(1, 13), 9));
  clearId(7);
  ASSERT_EQ(0u, store_test::header(doc_).freeHead) << "the stale record waits on the free list";
  calls_.calls.clear();
  EXPECT_AN_OK(ANClearAnnos(doc_, 0, 0));
  EXPECT_EQ((std::vector<uint32_t>{2, 9}), calls_.removedIds());
  EXPECT_EQ((Entries{"2147483664:c3-c4'abcd'"}), entries(doc_));
  EXPECT_EQ("", checkDocList(doc_));
  EXPECT_EQ("(0,3)=abcd ", walked());
  // A further clear finds nothing more to remove.
  calls_.calls.clear();
  EXPECT_AN_OK(ANClearAnnos(doc_, 0, 0));
  EXPECT_TRUE(calls_.calls.empty());
}

TEST_F(ClearRepairTest, SeveralPlacesAreRepairedIndependently) {
  ASSERT_AN_OK(addText(doc_, pos(0, 3), "ab", 10));
  ASSERT_AN_OK(addText(doc_, pos(0, 4), "cd", 11));
  ASSERT_AN_OK(addHilite(doc_, pos(0, 4, kIns, 0), pos(0, 4, kIns, 2), 1));
  ASSERT_AN_OK(addText(doc_, pos(1, 12), "ef", 12));
  clearId(10);
  EXPECT_EQ((Entries{"1:c4^0-c4^2", "11:c4-c5'cd'", "12:i1.c12-i1.c13'ef'"}), entries(doc_));
  EXPECT_EQ("(0,4)=cd (1,12)=ef ", walked());
}

}  // namespace
