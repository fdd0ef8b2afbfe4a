// ANClearAnnos: which entries each mode removes, what the callback is told
// and answers, the free list and the list block, the event state and the
// texts of removed insertions.
#include <gtest/gtest.h>

#include <vector>

#include "document/anno_doc.h"
#include "edit/clear_support.h"
#include "store/text_store.h"

using anno::checkDocList;
using anno::insertedTextOf;
using anno::kNone;

namespace {

using namespace clear_test;
using store_test::chain;
using store_test::header;

// Each test starts with a document without annotations whose callback writes into calls_, so a
// test reads there what a clear reported. calls_.result is what the callback answers, and through
// it what ANClearAnnos answers.
class ClearSelectTest : public anno_test::AnnoTest {
 protected:
  void SetUp() override {
    AnnoTest::SetUp();
    doc_ = openFixture(kTwoItems, nullptr, recordCall, recorderData(&calls_));
  }
  // Highlights with these ids on characters 1, 2, 3, ... (one each).
  void addHilites(const std::vector<uint32_t>& ids) {
    // The end of a highlight is exclusive, so neighbours touch without overlapping: ids {1, 2, 3}
    // lie on 1-2, 2-3 and 3-4. Positions rise with the order of ids, which is why remainingIds
    // gives the ids back in that order.
    uint32_t ch = 1;
    for (uint32_t id : ids) {
      ASSERT_AN_OK(addHilite(doc_, pos(0, ch), pos(0, ch + 1), id));
      ++ch;
    }
    // Adds are reported to the callback too. They are dropped here so that a later check for an
    // empty call list sees the clear alone.
    calls_.calls.clear();
  }
  std::vector<uint32_t> remainingIds() {
    std::vector<uint32_t> out;
    for (const auto& e : chain(doc_)) out.push_back(e.annoId);
    return out;
  }
  uint64_t doc_ = 0;
  Recorder calls_;
};

struct SelectCase {
  const char* name;
  uint16_t mode;
  uint32_t key;
  std::vector<uint32_t> removed;
};

// All cases run on the one document, each from an empty list. Removed ids are compared as a
// sequence, so the callbacks must also come in chain order.
TEST_F(ClearSelectTest, EachModeRemovesWhatItSelects) {
  // The ids differ in the bits that the modes test. For key 0x3 in mode 0x1000, 0x7 and 0x80000003
  // hold both bits and go, while 0x1 and 0x10 stay. In mode 0x3000 the same key takes 0x3 alone,
  // since equality is tested first.
  const std::vector<uint32_t> ids = {0x1, 0x3, 0x7, 0x10, 0x80000003, 0x84000000};
  const SelectCase cases[] = {
      {"mode 0: ids without bit 31", 0, 0, {0x1, 0x3, 0x7, 0x10}},
      {"0x2000: id equals key", 0x2000, 0x3, {0x3}},
      {"0x2000: a built id", 0x2000, 0x84000000, {0x84000000}},
      {"0x1000: id has every bit of key", 0x1000, 0x3, {0x3, 0x7, 0x80000003}},
      {"0x1000 with key 0: every id", 0x1000, 0, ids},
      {"0x2000 is tested before 0x1000", 0x3000, 0x3, {0x3}},
      {"other modes remove nothing", 0x0800, 0x3, {}},
      {"0x4001 removes nothing", 0x4001, 0, {}},
  };
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.name);
    addHilites(ids);
    EXPECT_AN_OK(ANClearAnnos(doc_, c.mode, c.key));
    EXPECT_EQ(c.removed, calls_.removedIds());
    std::vector<uint32_t> kept;
    for (uint32_t id : ids) {
      bool gone = false;
      for (uint32_t r : c.removed) gone = gone || r == id;
      if (!gone) kept.push_back(id);
    }
    EXPECT_EQ(kept, remainingIds());
    EXPECT_EQ("", checkDocList(doc_));
    // Key 0 asks for no bit, so every id matches, those with bit 31 included. After the case that
    // removed all entries there is no list any more, and the answer is still 0.
    ASSERT_EQ(0u, AN(ANClearAnnos(doc_, 0x1000, 0)));  // start the next case empty
    EXPECT_FALSE(hasList(doc_));
    calls_.calls.clear();
  }
}

TEST_F(ClearSelectTest, ModeZeroKeepsAnnotationsBuiltFromTags) {
  // Tags take no character ids: "ab" has 0 and 1, "tagged" 2 to 7, so the "c" of item 4 is
  // character 8.
  const uint64_t doc = openFixture(
      R"({"items": ["ab", {"tag": "0x8003000C"}, "tagged", {"endtag": "0x8003000C"}, "cd"]})",
      nullptr, recordCall, recorderData(&calls_));
  ASSERT_AN_OK(addHilite(doc, pos(0, 0), pos(0, 1), 7));
  // Built between the two host highlights, so that mode 0 has to keep an entry in the middle of
  // the chain. The built annotation gets id 0x84000000, whose bit 31 is what protects it.
  ASSERT_AN_OK(ANBuildAnnos(doc));
  ASSERT_AN_OK(addHilite(doc, pos(4, 8), pos(4, 9), 8));
  ASSERT_EQ(3u, entryCount(doc));
  calls_.calls.clear();
  EXPECT_AN_OK(ANClearAnnos(doc, 0, 0));
  EXPECT_EQ((std::vector<uint32_t>{7, 8}), calls_.removedIds());
  const auto left = chain(doc);
  ASSERT_EQ(1u, left.size());
  EXPECT_EQ(0x84000000u, left[0].annoId);
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(ClearSelectTest, KeyMatchingNothingRemovesNothingAndAnswersZero) {
  addHilites({1, 2, 3});
  // A callback made by mistake would turn the answer into 77.
  calls_.result = 77;
  EXPECT_EQ(0u, AN(ANClearAnnos(doc_, 0x2000, 4)));
  EXPECT_TRUE(calls_.calls.empty());
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), remainingIds());
}

TEST_F(ClearSelectTest, CallbackGetsTypeAndStoredRecordOfEachRemoval) {
  ASSERT_AN_OK(addHilite(doc_, pos(0, 1), pos(0, 2), 1));
  ASSERT_AN_OK(addValue(doc_, ANTYPE_POINTVALUE, pos(0, 3), 99, 2));
  ASSERT_AN_OK(addAt(doc_, ANTYPE_POINTSPAN, pos(0, 5), 3));
  ASSERT_AN_OK(addSpan(doc_, pos(1, 12), pos(1, 15), 4));
  calls_.calls.clear();
  EXPECT_AN_OK(ANClearAnnos(doc_, 0, 0));
  const auto removals = calls_.removals();
  ASSERT_EQ(4u, removals.size());
  // The ids 1 to 4 were given in order of position, so removal i must carry id i + 1 and the type
  // at the same index.
  const uint32_t types[] = {ANTYPE_HILITE, ANTYPE_POINTVALUE, ANTYPE_POINTSPAN, ANTYPE_SPAN};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(types[i], removals[i].type);
    EXPECT_EQ(i + 1, removals[i].annoId);
  }
}

TEST_F(ClearSelectTest, ResultIsThatOfTheLastCallback) {
  addHilites({1, 2});
  calls_.result = 5;
  EXPECT_EQ(5u, AN(ANClearAnnos(doc_, 0x2000, 1)));
  // The callback's int comes back as uint32_t, so -1 reads as 0xFFFFFFFF.
  calls_.result = -1;
  EXPECT_EQ(0xFFFFFFFFu, AN(ANClearAnnos(doc_, 0x2000, 2)));
}

TEST_F(ClearSelectTest, WithoutCallbackTheResultIsZero) {
  addHilites({1, 2});
  ASSERT_AN_OK(ANSetCallback(doc_, nullptr, 0));
  EXPECT_EQ(0u, AN(ANClearAnnos(doc_, 0, 0)));
  EXPECT_EQ(0u, entryCount(doc_));
}

TEST_F(ClearSelectTest, RefusedDocumentsAndDocumentsWithoutList) {
  EXPECT_EQ(ANERR_BADPARAM, AN(ANClearAnnos(0, 0, 0)));
  // This document has no annotation record, which is a failure. doc_ has a record but no list yet,
  // which is a success with nothing to do, and the clear makes no list.
  const uint64_t raw = openRawFixture(kTwoItems);
  EXPECT_EQ(ANERR_FAILED, AN(ANClearAnnos(raw, 0, 0)));
  EXPECT_EQ(ANERR_OK, AN(ANClearAnnos(doc_, 0, 0)));
  EXPECT_FALSE(hasList(doc_));
}

TEST_F(ClearSelectTest, HostFailuresAreAnsweredAndChangeNothing) {
  addHilites({1, 2});
  // The code of a failed DAGetAnno is handed through as it is, while a failed lock is answered as
  // ANERR_FAILED.
  EngineFailCall("DAGetAnno", 1, 77);
  EXPECT_EQ(77u, AN(ANClearAnnos(doc_, 0, 0)));
  // The second lock of the call is the list's.
  EngineFailCall("SYSNativeLock", 2, 1);
  EXPECT_EQ(ANERR_FAILED, AN(ANClearAnnos(doc_, 0, 0)));
  EngineClearFaults();
  EXPECT_TRUE(calls_.calls.empty());
  EXPECT_EQ((std::vector<uint32_t>{1, 2}), remainingIds());
}

TEST_F(ClearSelectTest, RemovingTheOnlyAnnotationFreesTheList) {
  // Counted before the first annotation, so that equal counts at the end show the list's block was
  // released, not just emptied.
  const uint64_t blocks = EngineLiveBlocks();
  addHilites({1});
  EXPECT_TRUE(hasList(doc_));
  EXPECT_AN_OK(ANClearAnnos(doc_, 0x2000, 1));
  EXPECT_FALSE(hasList(doc_));
  EXPECT_EQ(blocks, EngineLiveBlocks());
  ANNOPOS p = pos(0, 0);
  ANNOTRACK track;
  EXPECT_EQ(0u, AN(ANStartAnnoTrack(doc_, &p, &track)));
  // A new list is made by the next annotation.
  addHilites({2});
  EXPECT_EQ((std::vector<uint32_t>{2}), remainingIds());
  EXPECT_EQ("", checkDocList(doc_));
}

TEST_F(ClearSelectTest, RemovedSlotsGoOnTheFreeListAndAreReused) {
  addHilites({1, 2, 3});  // slots 0, 1, 2; free slots 3 to 9
  EXPECT_AN_OK(ANClearAnnos(doc_, 0x2000, 2));
  auto h = header(doc_);
  EXPECT_EQ(2u, h.count);
  // The freed slot 1 goes to the front of the free list, ahead of 3, and the tail stays 9. The
  // next add therefore takes slot 1 and leaves 3 as the head.
  EXPECT_EQ(1u, h.freeHead);
  EXPECT_EQ(9u, h.freeTail);
  EXPECT_EQ("", checkDocList(doc_));
  ASSERT_AN_OK(addHilite(doc_, pos(1, 10), pos(1, 11), 4));
  const auto entries = chain(doc_);
  ASSERT_EQ(3u, entries.size());
  // The chain follows positions, not slot numbers: the new highlight lies in item 1 and comes
  // third, though it sits in slot 1.
  EXPECT_EQ(1u, entries[2].slot);
  EXPECT_EQ(3u, header(doc_).freeHead);
}

TEST_F(ClearSelectTest, RemovalClearsTheFullFlagAfterAFailedGrowth) {
  std::vector<uint32_t> ids;
  for (uint32_t i = 1; i <= 8; ++i) ids.push_back(i);
  addHilites(ids);
  // With eight entries in the list the ninth add has to grow the block, although slots are still
  // free. Its failure sets the full flag, and the next add is refused as well. Removing one entry
  // clears the flag and leaves seven, so an eighth fits again without growth.
  EngineFailRealloc(1);
  EXPECT_EQ(ANERR_ALLOCFAILED, AN(addHilite(doc_, pos(1, 10), pos(1, 11), 9)));
  EXPECT_EQ(1u, header(doc_).full);
  EXPECT_EQ(ANERR_ALLOCFAILED, AN(addHilite(doc_, pos(1, 12), pos(1, 13), 10)));
  EXPECT_AN_OK(ANClearAnnos(doc_, 0x2000, 3));
  EXPECT_EQ(0u, header(doc_).full);
  EXPECT_EQ("", checkDocList(doc_));
  EXPECT_AN_OK(addHilite(doc_, pos(1, 12), pos(1, 13), 10));
  EXPECT_EQ("", checkDocList(doc_));
}

TEST_F(ClearSelectTest, RemovingTheEventSlotResetsTheEventState) {
  ASSERT_AN_OK(addHilite(doc_, pos(0, 1), pos(0, 4), 1));
  ASSERT_AN_OK(addHilite(doc_, pos(0, 6), pos(0, 8), 2));
  ANNOPOS at = pos(0, 2);
  AN(ANAnnoEvent(doc_, 16, 0xFFFFFFFE, &at));
  auto eventState = [&] {
    // The record is held only inside the lambda, so it is released before the next ANClearAnnos.
    DocRecord rec(doc_);
    return std::make_pair(rec->eventSlot, rec->eventPos);
  };
  const uint32_t slot = eventState().first;
  uint32_t eventId = 0;
  uint32_t otherId = 0;
  // Finds out which id sits in the remembered slot instead of assuming it. If no entry has that
  // slot, eventId stays 0 and the next check fails.
  for (const auto& e : chain(doc_)) (e.slot == slot ? eventId : otherId) = e.annoId;
  ASSERT_NE(0u, eventId) << "the move event remembers a list slot";
  EXPECT_AN_OK(ANClearAnnos(doc_, 0x2000, otherId));
  EXPECT_EQ(slot, eventState().first);
  EXPECT_EQ(2u, eventState().second.charId);
  EXPECT_AN_OK(ANClearAnnos(doc_, 0x2000, eventId));
  const auto [slotAfter, posAfter] = eventState();
  // Freed slots are reused, so a slot number left here could come to name an unrelated later
  // annotation. The position is reset with it.
  EXPECT_EQ(kNone, slotAfter);
  EXPECT_EQ(kNone, posAfter.itemId);
  EXPECT_EQ(kNone, posAfter.charId);
}

TEST_F(ClearSelectTest, RemovedTextIsGivenBackToTheTextStore) {
  ASSERT_AN_OK(addText(doc_, pos(0, 3), "xyz", 1));
  ASSERT_AN_OK(addText(doc_, pos(1, 13), "xyz", 2));
  const nuk::WString xyz("xyz");
  auto uses = [&] {
    DocRecord rec(doc_);
    return rec->textStore->useCount(xyz);
  };
  // Equal texts share one entry of the store with a use count, so each removal may give back just
  // one use.
  EXPECT_EQ(2u, uses());
  EXPECT_AN_OK(ANClearAnnos(doc_, 0x2000, 1));
  EXPECT_EQ(1u, uses());
  EXPECT_EQ("", checkDocList(doc_));
  EXPECT_AN_OK(ANClearAnnos(doc_, 0x2000, 2));
  EXPECT_EQ(0u, uses());
  EXPECT_FALSE(hasList(doc_));
}

// The callback sees the removed insertion's text still in its record.
int expectTextInRecord(uint32_t message, uint32_t type, void* record, uint64_t data) {
  // data carries the address of the test's std::string. The text is copied out during the call,
  // while the record still refers to it.
  if (message == 2 && type == ANTYPE_INSERTTEXT) {
    const auto* r = static_cast<const VTRANNOTYPES*>(record);
    *reinterpret_cast<std::string*>(static_cast<uintptr_t>(data)) =
        anno_test::u8(insertedTextOf(*r)->chars());
  }
  return 0;
}

TEST_F(ClearSelectTest, CallbackReadsTheRemovedText) {
  std::string seen;
  ASSERT_AN_OK(addText(doc_, pos(0, 3), "xyz", 1));
  ASSERT_AN_OK(ANSetCallback(doc_, expectTextInRecord,
                             static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&seen))));
  // The text may go back to the store only after the callback has run, otherwise the callback
  // could not read it.
  EXPECT_AN_OK(ANClearAnnos(doc_, 0, 0));
  EXPECT_EQ("xyz", seen);
}

TEST_F(ClearSelectTest, AreaAnnotationsStay) {
  ANNOAREARECORD area{};
  area.size = 144;
  area.annoId = 5;
  area.width = 10;
  area.height = 10;
  area.units = ANUNITS_PIXELS;
  ASSERT_AN_OK(ANAddAnno(doc_, ANTYPE_AREAHILITE, &area));
  // The highlight gets the same id as the area, so the clear by id below could match both. Only
  // the highlight goes, and the list with it, since areas are not kept in that list.
  addHilites({5});
  EXPECT_AN_OK(ANClearAnnos(doc_, 0x2000, 5));
  EXPECT_FALSE(hasList(doc_));
  ANNOAREAQUERY query{};
  AreaAnnoTracker* t = AN(ANStartAreaAnnoTrack(doc_, &query, 0));
  ASSERT_NE(nullptr, t);
  const VTRANNOTYPES* got = AN(ANNextAreaAnno(doc_, t));
  ASSERT_NE(nullptr, got);
  EXPECT_EQ(5u, got->area.annoId);
  EXPECT_AN_OK(ANEndAreaAnnoTrack(doc_, t));
}

}  // namespace
