// nextRelevantEntry: where a scan starts (block index, slot, head) and
// which entry it stops at, including its bound on a chain that loops.
#include <gtest/gtest.h>

#include <vector>

#include "cursor/cursor_list_support.h"
#include "cursor/relevant_entry.h"
#include "document/anno_doc.h"
#include "host/block_lock.h"

using anno::ANNOLISTENTRY;
using anno::BlockLock;
using anno::DocRecord;
using anno::listEntry;
using anno::nextRelevantEntry;

namespace {

using anno_test::pos;
using track_test::hilite;
using track_test::insertEntry;

constexpr uint32_t kNoneSlot = 0xFFFFFFFFu;

class RelevantEntryTest : public anno_test::AnnoTest {
 protected:
  void SetUp() override {
    AnnoTest::SetUp();
    doc_ = openText("one line of text\n");
    // Slots 0, 1, 2 in chain order: [10:0, 10:5), [10:3, 10:8), [700:0, 700:1).
    ASSERT_AN_OK(insertEntry(doc_, ANTYPE_HILITE, hilite(pos(10, 0), pos(10, 5), 0)));
    ASSERT_AN_OK(insertEntry(doc_, ANTYPE_HILITE, hilite(pos(10, 3), pos(10, 8), 0)));
    ASSERT_AN_OK(insertEntry(doc_, ANTYPE_HILITE, hilite(pos(700, 0), pos(700, 1), 0)));
  }

  uint32_t relevant(uint32_t slot, ANNOPOS p) {
    DocRecord rec(doc_);
    BlockLock<ANNOLIST> list(rec->hList);
    return nextRelevantEntry(list.get(), slot, &p);
  }

  uint64_t doc_ = 0;
};

struct RelevantCase {
  uint32_t slot;
  ANNOPOS at;
  uint32_t expected;
};

TEST_F(RelevantEntryTest, StopsAtFirstEntryNotOverBeforeThePosition) {
  const RelevantCase cases[] = {
      {kNoneSlot, pos(10, 4), 0},            // inside the first entry
      {kNoneSlot, pos(10, 5), 0},            // an end equal to the position counts
      {kNoneSlot, pos(10, 6), 1},            // the first is over, the second is not
      {kNoneSlot, pos(10, 9), 2},            // the next entry starts after it
      {kNoneSlot, pos(300, 0), 2},           // unindexed block: the next indexed one
      {kNoneSlot, pos(700, 2), kNoneSlot},   // everything is over
      {kNoneSlot, pos(9000, 0), kNoneSlot},  // no block at or after the item
      {0, pos(10, 4), 1},                    // from a slot: the entries after it
      {1, pos(10, 4), 2},
      {2, pos(10, 4), kNoneSlot},  // the chain's tail
  };
  for (const RelevantCase& c : cases) {
    EXPECT_EQ(c.expected, relevant(c.slot, c.at))
        << "slot " << c.slot << " at " << c.at.itemId << ":" << c.at.charId;
  }
}

// A hand-made list block without index, so that the head and the step
// bound can be checked apart from the list code.
class HandMadeList {
 public:
  explicit HandMadeList(uint32_t slots) : bytes_(sizeof(ANNOLIST) + slots * sizeof(ANNOLISTENTRY)) {
    list()->capacity = slots;
    list()->index = nullptr;
    list()->head = list()->tail = kNoneSlot;
  }
  ANNOLIST* list() { return reinterpret_cast<ANNOLIST*>(bytes_.data()); }
  void set(uint32_t slot, ANNOPOS start, ANNOPOS end, uint32_t next) {
    ANNOLISTENTRY& e = listEntry(list(), slot);
    e.type = ANTYPE_HILITE;
    e.anno.list.start = start;
    e.anno.list.end = end;
    e.next = next;
  }

 private:
  std::vector<unsigned char> bytes_;
};

TEST(RelevantEntryWithoutIndex, StartsAtTheHeadNotAtSlotZero) {
  HandMadeList h(3);
  // Slot 0 is free (its stale record would match); the chain is 1 -> 2.
  h.set(0, anno_test::pos(1, 0), anno_test::pos(1, 9), kNoneSlot);
  h.set(1, anno_test::pos(2, 0), anno_test::pos(2, 9), 2);
  h.set(2, anno_test::pos(3, 0), anno_test::pos(3, 9), kNoneSlot);
  h.list()->head = 1;
  h.list()->tail = 2;
  h.list()->count = 2;
  const ANNOPOS at = anno_test::pos(1, 5);
  EXPECT_EQ(1u, nextRelevantEntry(h.list(), kNoneSlot, &at));
}

TEST(RelevantEntryWithoutIndex, EmptyCountGivesTheStart) {
  HandMadeList h(2);
  h.set(0, anno_test::pos(1, 0), anno_test::pos(1, 1), 1);
  h.set(1, anno_test::pos(2, 0), anno_test::pos(2, 1), kNoneSlot);
  h.list()->head = 0;
  h.list()->count = 0;
  const ANNOPOS at = anno_test::pos(9, 0);
  EXPECT_EQ(1u, nextRelevantEntry(h.list(), 0, &at));
}

TEST(RelevantEntryWithoutIndex, LoopingChainIsCutAfterCountSteps) {
  HandMadeList h(2);
  h.set(0, anno_test::pos(1, 0), anno_test::pos(1, 1), 1);
  h.set(1, anno_test::pos(2, 0), anno_test::pos(2, 1), 0);  // loops back
  h.list()->head = 0;
  h.list()->count = 2;
  const ANNOPOS at = anno_test::pos(9, 0);  // both entries are over
  EXPECT_EQ(0u, nextRelevantEntry(h.list(), kNoneSlot, &at));
  EXPECT_EQ(0u, nextRelevantEntry(h.list(), 1, &at));  // 0, 1, then 0 again
}

TEST(RelevantEntryWithoutIndex, SlotLinkingToItselfEndsTheScan) {
  HandMadeList h(1);
  h.set(0, anno_test::pos(1, 0), anno_test::pos(1, 9), 0);
  h.list()->head = 0;
  h.list()->count = 1;
  const ANNOPOS at = anno_test::pos(1, 2);
  EXPECT_EQ(kNoneSlot, nextRelevantEntry(h.list(), 0, &at));
}

}  // namespace
