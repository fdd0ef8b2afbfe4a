// ANAnnoEvent: point events for every entry covering a position (the
// callback may add annotations meanwhile), move events with their leave
// and enter passes and the remembered slot and position.
#include <gtest/gtest.h>

#include "add/add_test_support.h"
#include "store/list_check.h"

using anno::checkDocList;

namespace anno_test {
namespace {

// Sends pointer events to a document and checks which annotation callbacks follow, in what order
// and with what answer. Each test opens a document with the recorder attached, adds highlights
// with event masks, clears the recording and then fires events. Point events go to the entries
// covering the position, while move events compare the new position with the remembered one and
// become leave and enter calls. The remembered slot and position live in the document's record, so
// in a test with several moves each depends on the one before.
constexpr uint32_t kHead = 0xFFFFFFFEu;
constexpr uint32_t kMove = 16;
// Enter and leave serve twice: as bits in an entry's event mask and as the event kind the callback
// receives.
constexpr uint32_t kEnter = 4;
constexpr uint32_t kLeave = 8;

class EventTest : public AnnoTest {
 protected:
  // Must run before add() and event(), which work on the document stored here. The recorder is
  // handed over as callback data, so tests can read the calls from rec_.
  uint64_t open() {
    doc_ =
        openText("abcdefghijklmnopqrstuvwxyz\n", nullptr, &CallbackRecorder::callback, rec_.data());
    return doc_;
  }
  void add(uint32_t id, uint32_t from, uint32_t to, uint32_t mask, uint64_t userData = 0) {
    ANNOLISTRECORD h = hilite(id, pos(0, from), pos(0, to));
    h.eventMask = mask;
    h.userData = userData;
    ASSERT_AN_OK(ANAddAnno(doc_, ANTYPE_HILITE, &h));
  }
  // The event calls recorded since the last clear.
  std::vector<CallbackCall> events() {
    // Keeps only message 3, so callbacks with other messages do not disturb the expected counts.
    std::vector<CallbackCall> out;
    for (const CallbackCall& c : rec_.calls)
      if (c.message == 3) out.push_back(c);
    return out;
  }
  uint32_t event(uint32_t kind, uint32_t slot, ANNOPOS at) {
    return AN(ANAnnoEvent(doc_, kind, slot, &at));
  }
  uint64_t doc_ = 0;
  CallbackRecorder rec_;
};

// The argument tells whether the entry's mask contains the event kind: 1 if it does, 0 if not. An
// entry is called in both cases, so a mask does not filter calls.
void expectEvent(const CallbackCall& c, uint32_t kind, uint32_t id, uint32_t argument) {
  EXPECT_EQ(3u, c.message);
  EXPECT_EQ(24u, c.event.size);
  EXPECT_EQ(kind, c.event.eventKind);
  EXPECT_EQ(id, c.event.annoId);
  EXPECT_EQ(argument, c.argument);
}

TEST_F(EventTest, MovesEnterAThenLeaveAAndEnterB) {
  open();
  add(1, 2, 5, kEnter | kLeave, 0xA);
  add(2, 10, 14, 0, 0xB);
  rec_.calls.clear();
  // A distinct answer makes it visible that the event call passes on what the callback returned.
  rec_.result = 7;

  EXPECT_EQ(7u, event(kMove, kHead, pos(0, 3)));
  std::vector<CallbackCall> got = events();
  ASSERT_EQ(1u, got.size());
  expectEvent(got[0], kEnter, 1, 1);
  EXPECT_EQ(0xAu, got[0].event.userData);

  rec_.calls.clear();
  // The entry being left is reported before the one being entered.
  EXPECT_EQ(7u, event(kMove, kHead, pos(0, 12)));
  got = events();
  ASSERT_EQ(2u, got.size());
  expectEvent(got[0], kLeave, 1, 1);
  expectEvent(got[1], kEnter, 2, 0);  // B did not ask for enter events
  EXPECT_EQ(0xBu, got[1].event.userData);

  rec_.calls.clear();
  // No border is crossed, so no callback runs and the answer is 0 rather than the 7 still set in
  // the recorder.
  EXPECT_EQ(0u, event(kMove, kHead, pos(0, 13)));  // still inside B only
  EXPECT_TRUE(events().empty());
}

TEST_F(EventTest, MoveRemembersTheResolvedSlotAndPosition) {
  open();
  add(1, 8, 12, kEnter);
  // Slots follow the order of adding, while the chain follows the position. This entry starts at
  // 2, before the first one at 8, so it leads the chain from slot 1.
  add(2, 2, 5, kEnter);  // slot 1, but the head of the chain
  EXPECT_EQ(0u, event(kMove, kHead, pos(0, 3)));
  RecordView rec(doc_);
  // The record holds the real slot found at the head, not the kHead value that was passed in.
  EXPECT_EQ(1u, rec->eventSlot);
  EXPECT_TRUE(samePos(pos(0, 3), rec->eventPos));
}

TEST_F(EventTest, MoveWithoutSlotAndWithoutStateDoesNothing) {
  open();
  add(1, 2, 5, kEnter | kLeave);
  rec_.calls.clear();
  EXPECT_EQ(0u, event(kMove, kNone, pos(0, 3)));
  EXPECT_TRUE(rec_.calls.empty());
  RecordView rec(doc_);
  EXPECT_EQ(kNone, rec->eventSlot);
  EXPECT_EQ(kNone, rec->eventPos.itemId);
}

TEST_F(EventTest, MoveWithoutSlotOnlyLeaves) {
  open();
  add(1, 2, 5, kEnter | kLeave);
  add(2, 10, 14, kEnter | kLeave);
  event(kMove, kHead, pos(0, 3));
  rec_.calls.clear();
  // Position 12 lies inside entry 2, which asks for enter events. Without a slot there is no enter
  // pass, so only the leave for entry 1 remains and the remembered slot is cleared.
  event(kMove, kNone, pos(0, 12));
  const std::vector<CallbackCall> got = events();
  ASSERT_EQ(1u, got.size());
  expectEvent(got[0], kLeave, 1, 1);
  RecordView rec(doc_);
  EXPECT_EQ(kNone, rec->eventSlot);
}

TEST_F(EventTest, PointEventsReachEveryCoveringEntryEndIncluded) {
  open();
  add(1, 2, 5, 0x1);
  add(2, 3, 11, 0x2);
  add(3, 8, 9, 0x1);
  rec_.calls.clear();
  rec_.result = 5;
  // Position 5 is the end of entry 1 and still counts as covered. Entry 2 spans it, and entry 3
  // starts only at 8.
  EXPECT_EQ(5u, event(1, kHead, pos(0, 5)));
  std::vector<CallbackCall> got = events();
  ASSERT_EQ(2u, got.size());
  expectEvent(got[0], 1, 1, 1);
  expectEvent(got[1], 1, 2, 0);

  rec_.calls.clear();
  // Position 3 is the start of entry 2, which is covered too. Neither mask contains 32, so both
  // arguments are 0.
  event(32, kHead, pos(0, 3));
  got = events();
  ASSERT_EQ(2u, got.size());
  expectEvent(got[0], 32, 1, 0);
  expectEvent(got[1], 32, 2, 0);
}

TEST_F(EventTest, PointEventCallbackMayAddAnnotations) {
  open();
  add(1, 2, 5, 0x2);
  add(2, 4, 9, 0x2);
  rec_.calls.clear();
  int added = 0;
  rec_.hook = [&](const CallbackCall& c) {
    // Adds only during the first event call. Without the counter, the call for the second entry
    // would add the same ids again.
    if (c.message != 3 || added > 0) return;
    // Enough entries to make the list block grow while the walk waits.
    for (uint32_t i = 0; i < 12; ++i) {
      // The new ranges start at 15 or later, so none covers position 4 and the walk must still
      // report just the two original entries.
      const ANNOLISTRECORD h = hilite(100 + i, pos(0, 15 + i), pos(0, 16 + i));
      // Inside the callback the event call still holds the record.
      EXPECT_EQ(ANERR_OK, ANAddAnno(doc_, ANTYPE_HILITE, &h));
      ++added;
    }
  };
  event(2, kHead, pos(0, 4));
  const std::vector<CallbackCall> got = events();
  ASSERT_EQ(2u, got.size());
  expectEvent(got[0], 2, 1, 1);
  expectEvent(got[1], 2, 2, 1);
  // Two original entries plus the twelve added in the callback; the list check then confirms that
  // the chain survived the growth.
  EXPECT_EQ(14u, listChain(doc_).size());
  EXPECT_EQ("", checkDocList(doc_));
}

TEST_F(EventTest, NothingIsCalledForNoSlotOtherKindsOrNoList) {
  open();
  add(1, 2, 5, 0xFF);
  rec_.calls.clear();
  rec_.result = 9;
  EXPECT_EQ(0u, event(1, kNone, pos(0, 3)));
  // Enter and leave cannot be requested directly: they arise only from moves, so kinds 4 and 8 are
  // ignored here even though the mask has their bits.
  for (uint32_t kind : {0u, 4u, 8u, 64u}) EXPECT_EQ(0u, event(kind, kHead, pos(0, 3)));
  EXPECT_TRUE(rec_.calls.empty());
  const uint64_t empty = openText("abc\n", nullptr, &CallbackRecorder::callback, rec_.data());
  const ANNOPOS at = pos(0, 1);
  EXPECT_EQ(0u, AN(ANAnnoEvent(empty, 1, kHead, &at)));
  EXPECT_EQ(0u, AN(ANAnnoEvent(0, 1, kHead, &at)));
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(EventTest, WithoutCallbackEventsAnswerZero) {
  open();
  add(1, 2, 5, 0xFF);
  ASSERT_AN_OK(ANSetCallback(doc_, nullptr, 0));
  EXPECT_EQ(0u, event(1, kHead, pos(0, 3)));
  EXPECT_EQ(0u, event(kMove, kHead, pos(0, 3)));
  RecordView rec(doc_);
  EXPECT_NE(kNone, rec->eventSlot);  // the move state is kept all the same
}

}  // namespace
}  // namespace anno_test
