// The block index: which blocks an entry registers in, who is a block's
// first entry, lookups in empty stretches, and removals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "store/list_index.h"
#include "store/store_list_support.h"

using anno::ANNOLISTENTRY;
using anno::BlockLock;
using anno::checkDocList;
using anno::DocRecord;
using anno::kNone;
using anno::listBlockSize;
using anno::listEntry;
using anno::storedAnno;

namespace {

using anno_test::pos;
using store_test::insert;
using store_test::listRecord;

// A private list block with entries linked in the given order (no index
// maintenance), for driving the index directly.
class IndexFixture : public ::testing::Test {
 protected:
  uint32_t add(ANNOPOS start, ANNOPOS end) {
    const uint32_t slot = static_cast<uint32_t>(used_++);
    ANNOLISTENTRY& e = listEntry(list(), slot);
    e.anno = storedAnno(listRecord(start, end));
    e.type = ANTYPE_HILITE;
    e.next = kNone;
    e.prev = list()->tail;
    if (list()->tail != kNone) {
      listEntry(list(), list()->tail).next = slot;
    } else {
      list()->head = slot;
    }
    list()->tail = slot;
    return slot;
  }
  // Links `slot` right after `before` (kNone: at the head).
  void moveAfter(uint32_t slot, uint32_t before) {
    ANNOLISTENTRY& e = listEntry(list(), slot);
    if (e.prev != kNone)
      listEntry(list(), e.prev).next = e.next;
    else
      list()->head = e.next;
    if (e.next != kNone)
      listEntry(list(), e.next).prev = e.prev;
    else
      list()->tail = e.prev;
    const uint32_t next = before == kNone ? list()->head : listEntry(list(), before).next;
    e.prev = before;
    e.next = next;
    if (next != kNone)
      listEntry(list(), next).prev = slot;
    else
      list()->tail = slot;
    if (before != kNone)
      listEntry(list(), before).next = slot;
    else
      list()->head = slot;
  }
  ANNOLIST* list() { return reinterpret_cast<ANNOLIST*>(block_.data()); }
  void SetUp() override {
    block_.assign(listBlockSize(20), 0);
    list()->head = list()->tail = kNone;
  }
  std::vector<unsigned char> block_;
  size_t used_ = 0;
  AnnoListIndex index;
};

TEST_F(IndexFixture, EntriesRegisterInEveryBlockTheyTouch) {
  const uint32_t wide = add(pos(10, 0), pos(700, 0));
  index.addAnnoToIndex(list(), wide);
  EXPECT_EQ(3u, index.size());
  for (unsigned b : {0u, 256u, 512u}) EXPECT_EQ(wide, index.get(b)) << b;
  const uint32_t narrow = add(pos(300, 0), pos(300, 0));
  index.addAnnoToIndex(list(), narrow);
  EXPECT_EQ(3u, index.size());
  EXPECT_EQ(wide, index.get(256)) << "a later start leaves the block alone";
}

TEST_F(IndexFixture, EqualStartsTakeTheEarlierInTheChain) {
  const uint32_t a = add(pos(5, 0), pos(6, 0));
  index.addAnnoToIndex(list(), a);
  const uint32_t b = add(pos(5, 0), pos(6, 0));
  moveAfter(b, kNone);  // b now precedes a
  index.addAnnoToIndex(list(), b);
  EXPECT_EQ(b, index.get(0));
}

TEST_F(IndexFixture, FirstAnnoFromBlockLooksAhead) {
  EXPECT_EQ(kNone, index.firstAnnoFromBlock(600)) << "empty index";
  const uint32_t a = add(pos(3, 0), pos(4, 0));
  index.addAnnoToIndex(list(), a);
  EXPECT_EQ(kNone, index.firstAnnoFromBlock(600));
  EXPECT_EQ(a, index.firstAnnoFromBlock(200));
  const uint32_t b = add(pos(1030, 0), pos(1031, 0));
  index.addAnnoToIndex(list(), b);
  EXPECT_EQ(b, index.firstAnnoFromBlock(600));
  EXPECT_EQ(b, index.firstAnnoFromBlock(1024));
  EXPECT_EQ(kNone, index.firstAnnoFromBlock(2000));
}

TEST_F(IndexFixture, RemovalHandsBlocksOn) {
  const uint32_t a = add(pos(1, 0), pos(2, 0));
  const uint32_t b = add(pos(3, 0), pos(300, 0));
  const uint32_t c = add(pos(4, 0), pos(5, 0));
  for (uint32_t s : {a, b, c}) index.addAnnoToIndex(list(), s);
  ASSERT_EQ(a, index.get(0));
  ASSERT_EQ(b, index.get(256));
  index.removeAnnoFromIndex(list(), c);  // first of no block
  EXPECT_EQ(a, index.get(0));
  EXPECT_EQ(2u, index.size());
  index.removeAnnoFromIndex(list(), a);
  EXPECT_EQ(b, index.get(0)) << "the second entry becomes the first";
  index.removeAnnoFromIndex(list(), b);
  EXPECT_EQ(c, index.get(0));
  EXPECT_FALSE(index.containsKey(256)) << "no later entry touches block 256";
}

TEST_F(IndexFixture, RemovingTheOnlyEntryRemovesItsBlocks) {
  const uint32_t a = add(pos(600, 0), pos(800, 0));
  index.addAnnoToIndex(list(), a);
  index.removeAnnoFromIndex(list(), a);
  EXPECT_EQ(0u, index.size());
}

TEST_F(IndexFixture, RemovalStopsAtEntriesBeyondTheBlock) {
  const uint32_t a = add(pos(1, 0), pos(2, 0));
  const uint32_t b = add(pos(2, 0), pos(3, 0));
  const uint32_t far = add(pos(600, 0), pos(601, 0));
  for (uint32_t s : {a, b, far}) index.addAnnoToIndex(list(), s);
  index.removeAnnoFromIndex(list(), a);
  EXPECT_EQ(b, index.get(0));
  index.removeAnnoFromIndex(list(), b);
  EXPECT_FALSE(index.containsKey(0));
  EXPECT_EQ(far, index.get(512));
}

// Through the list: the text inserted at the highlight's start stands
// first in the chain and in block 0, although the highlight, moved into its
// text, now starts before it. A point value added on that text's first
// character comes after both in the chain, so the text stays the block's
// first entry.
class IndexThroughListTest : public anno_test::AnnoTest {};

TEST_F(IndexThroughListTest, EntryBehindAPlainInsertionDoesNotTakeItsBlock) {
  const uint64_t doc = openText("0123456789\n");
  ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(0, 2), pos(0, 5), 1)));
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTTEXT, store_test::textRecord(pos(0, 2), "x", 2)));
  ASSERT_AN_OK(insert(doc, ANTYPE_POINTVALUE, listRecord(pos(0, 2, 5, 0), pos(0, 2, 5, 1), 3)));
  const auto entries = store_test::chain(doc);
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ(ANTYPE_INSERTTEXT, entries[0].type);
  EXPECT_EQ("", checkDocList(doc));
  DocRecord rec(doc);
  BlockLock<ANNOLIST> list(rec->hList);
  EXPECT_EQ(entries[0].slot, list->index->firstAnnoFromBlock(0));
  // Taken out of the index, the text hands the block to the next entry in
  // the chain, whose start is earlier.
  list->index->removeAnnoFromIndex(list.get(), entries[0].slot);
  EXPECT_EQ(entries[1].slot, list->index->firstAnnoFromBlock(0));
}

TEST(IndexKeys, KeyCompareSortsUnsigned) {
  unsigned keys[] = {0x80000000u, 5, 0xFFFFFF00u, 0, 256};
  std::qsort(keys, 5, sizeof(unsigned), AnnoListIndex::keyCompare);
  EXPECT_EQ((std::vector<unsigned>{0, 5, 256, 0x80000000u, 0xFFFFFF00u}),
            std::vector<unsigned>(keys, keys + 5));
  const unsigned x = 1, y = 2;
  EXPECT_EQ(-1, AnnoListIndex::keyCompare(&x, &y));
  EXPECT_EQ(1, AnnoListIndex::keyCompare(&y, &x));
  EXPECT_EQ(0, AnnoListIndex::keyCompare(&x, &x));
}

}  // namespace
