// Allocation failures of the list block: creation, growth and the `full`
// state, with the list consistent and nothing leaked afterwards.
#include <gtest/gtest.h>

#include "store/list_index.h"
#include "store/store_list_support.h"

using anno::ANNOLISTENTRY;
using anno::BlockLock;
using anno::checkDocList;
using anno::DocRecord;
using anno::insertedTextOf;
using anno::insertListEntry;
using anno::kNone;
using anno::listEntry;

namespace {

using anno_test::pos;
using store_test::chain;
using store_test::header;
using store_test::insert;
using store_test::listRecord;
using store_test::textRecord;

class ListFaultTest : public anno_test::AnnoTest {};

TEST_F(ListFaultTest, FailedCreationStoresNothing) {
  // The document is opened before the fault is armed, so the allocation that fails belongs to the
  // insertion and not to openText.
  const uint64_t doc = openText("x\n");
  EngineFailAlloc(1);
  VTRANNOTYPES r = textRecord(pos(1, 0), "abc");
  EXPECT_EQ(ANERR_ALLOCFAILED,
            AN(insertListEntry(store_test::recordHandle(doc), ANTYPE_INSERTTEXT, &r, 0)));
  EXPECT_EQ(0u, DocRecord(doc)->hList);
  EXPECT_EQ(0u, DocRecord(doc)->textStore->size()) << "no text interned";
  delete insertedTextOf(r);  // still the caller's temporary
  // The armed fault is used up by the first failure, so the same document, still without a list,
  // can create its block now.
  EXPECT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(1, 0), pos(1, 1))));
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(ListFaultTest, FailedGrowthMakesTheListFullUntilARemoval) {
  const uint64_t doc = openText("x\n");
  // Eight entries leave two of the ten slots free. The ninth takes slot 8, and the list then tries
  // to grow so that more than one slot stays free; that resize is the one made to fail.
  for (uint32_t i = 0; i < 8; ++i)
    ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(1, i), pos(1, i + 1), i)));
  EngineFailRealloc(1);
  EXPECT_EQ(ANERR_ALLOCFAILED, AN(insert(doc, ANTYPE_HILITE, listRecord(pos(1, 8), pos(1, 9), 8))));
  store_test::HeaderView h = header(doc);
  EXPECT_EQ(9u, h.count) << "the entry being inserted is in the list";
  EXPECT_EQ(10u, h.capacity);
  EXPECT_EQ(1u, h.full);
  EXPECT_EQ("", checkDocList(doc));
  // No fault is armed any more, so these refusals come from `full` alone, whatever the type of the
  // entry.
  for (uint16_t type : {ANTYPE_HILITE, ANTYPE_SPAN, ANTYPE_INSERTMARK}) {
    EXPECT_EQ(ANERR_ALLOCFAILED, AN(insert(doc, type, listRecord(pos(2, 0), pos(2, 1)))));
  }
  VTRANNOTYPES t = textRecord(pos(2, 0), "zz");
  EXPECT_EQ(ANERR_ALLOCFAILED,
            AN(insertListEntry(store_test::recordHandle(doc), ANTYPE_INSERTTEXT, &t, 0)));
  delete insertedTextOf(t);
  EXPECT_EQ(9u, header(doc).count) << "a full list changes nothing";

  // A removal (as clearing does it) clears `full`; the next insertion grows.
  {
    // The inner scope ends the lock on the block before the next insertion, which resizes it.
    DocRecord rec(doc);
    BlockLock<ANNOLIST> list(rec->hList);
    const uint32_t s = list->tail;
    // The index goes first, while the entry is still linked, because removal hands the entry's
    // blocks to later entries of the chain.
    list->index->removeAnnoFromIndex(list.get(), s);
    ANNOLISTENTRY& e = listEntry(list.get(), s);
    listEntry(list.get(), e.prev).next = kNone;
    list->tail = e.prev;
    e.next = list->freeHead;
    e.prev = kNone;
    // freeHead is a real slot here: nine of ten are in use, so slot 9 is still free.
    listEntry(list.get(), list->freeHead).prev = s;
    list->freeHead = s;
    list->full = 0;
    --list->count;
  }
  EXPECT_EQ("", checkDocList(doc));
  // The count is 8 again, so this insertion makes it 9 and tries the growth once more, from 10 to
  // 20 slots.
  EXPECT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(3, 0), pos(3, 1))));
  h = header(doc);
  EXPECT_EQ(20u, h.capacity);
  EXPECT_EQ(0u, h.full);
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(ListFaultTest, FailedGrowthWhileSplittingKeepsTheListConsistent) {
  const uint64_t doc = openText("x\n");
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTTEXT, textRecord(pos(1, 0), "abcd")));
  for (uint32_t i = 0; i < 6; ++i)
    ASSERT_AN_OK(insert(doc, ANTYPE_POINTVALUE, listRecord(pos(2, i), pos(2, i + 1))));
  ASSERT_EQ(7u, header(doc).count);
  // The split adds two entries: the first part reaches count 8, the mark 9.
  EngineFailRealloc(1);
  EXPECT_EQ(ANERR_ALLOCFAILED,
            AN(insert(doc, ANTYPE_INSERTMARK, listRecord(pos(1, 0, 5, 2), pos(1, 0, 5, 3)))));
  EXPECT_EQ(9u, header(doc).count);
  EXPECT_EQ(1u, header(doc).full);
  EXPECT_EQ("", checkDocList(doc));
  // The error does not undo the split: "ab", the mark and "cd" are all in the chain, with the mark
  // at entries[1].
  const auto entries = chain(doc);
  EXPECT_EQ("ab", entries[0].text);
  EXPECT_EQ("cd", entries[2].text);
}

TEST_F(ListFaultTest, EveryAllocationOfAFreshListCanFail) {
  // Fail the n-th host allocation from the first insertion on, until an
  // insertion sees no fault; the list must stay consistent throughout.
  for (uint32_t nth = 1; nth <= 3; ++nth) {
    const uint64_t doc = openText("x\n");
    EngineFailAlloc(nth);
    uint32_t failures = 0;
    for (uint32_t i = 0; i < 12; ++i) {
      const uint32_t rc = AN(insert(doc, ANTYPE_POINTSPAN, listRecord(pos(1, i), pos(1, i + 1))));
      if (rc != ANERR_OK) ++failures;
      ASSERT_EQ("", checkDocList(doc)) << nth << "/" << i;
    }
    // A count that no allocation used up must not carry over into the next round's openText.
    EngineClearFaults();
    // One fault is armed per round, so a second failure would mean that the first one left the
    // list unusable.
    EXPECT_LE(failures, 1u);
  }
}

}  // namespace
