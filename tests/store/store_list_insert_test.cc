// The annotation list: the order of positions, where entries go, span
// merging, growth, and insertions with their shifting, joining and
// splitting of texts.
#include <gtest/gtest.h>

#include "store/list_block.h"
#include "store/store_list_support.h"

using anno::ANNOLISTENTRY;
using anno::checkDocList;
using anno::DocRecord;
using anno::grownCapacity;
using anno::insertedTextOf;
using anno::insertListEntry;
using anno::kListGrowth;
using anno::kTempTextFlag;

namespace {

using anno_test::pos;
using store_test::chain;
using store_test::header;
using store_test::insert;
using store_test::listRecord;
using store_test::textRecord;

// `expected` is the result for a against b; the loop also checks the swapped pair, so each case is
// written once.
struct CompCase {
  ANNOPOS a, b;
  int expected;
};

TEST(CompPos, OrdersPositions) {
  // The item decides first, then the character, where 0xFFFFFFFF sorts before character 0. At one
  // character, kind 5 (inserted text) sorts before the plain place and is ordered by its text
  // index: (5,3^1), (5,3^2), (5,3), (5,4^0). For kind 0 the text index is ignored, so 7 and 9
  // compare equal.
  const CompCase cases[] = {
      {pos(5, 0xFFFFFFFF), pos(5, 0), -1},
      {pos(5, 3, 5, 2), pos(5, 3), -1},
      {pos(5, 3, 5, 2), pos(5, 3, 5, 1), 1},
      {pos(5, 3, 0, 7), pos(5, 3, 0, 9), 0},
      {pos(4, 9), pos(5, 0), -1},
      {pos(6, 0), pos(5, 9), 1},
      {pos(5, 0), pos(5, 0xFFFFFFFF), 1},
      {pos(5, 3), pos(5, 4, 5, 0), -1},
      {pos(5, 3), pos(5, 3, 5, 0), 1},
      {pos(5, 3, 5, 4), pos(5, 3, 5, 4), 0},
      {pos(5, 7), pos(5, 3), 1},
      {pos(5, 0xFFFFFFFF, 5, 1), pos(5, 0xFFFFFFFF), -1},
  };
  for (const CompCase& c : cases) {
    EXPECT_EQ(c.expected, ANCompPos(&c.a, &c.b))
        << c.a.itemId << "," << c.a.charId << "," << c.a.kind << "," << c.a.textIndex << " vs "
        << c.b.itemId << "," << c.b.charId << "," << c.b.kind << "," << c.b.textIndex;
    // A chain can be sorted only if the order is antisymmetric; for an expected 0 both directions
    // must give 0.
    EXPECT_EQ(-c.expected, ANCompPos(&c.b, &c.a));
  }
}

class ListInsertTest : public anno_test::AnnoTest {
 protected:
  // Overriding SetUp replaces the base version, so it is called explicitly, and before openText.
  // The tests then use items such as 600 and characters such as 40 although the text is this
  // short, and expect those insertions to succeed.
  void SetUp() override {
    AnnoTest::SetUp();
    doc = openText("one\ntwo\nthree\n");
  }
  uint64_t doc = 0;
};

TEST_F(ListInsertTest, FirstEntryCreatesTheBlock) {
  // Without a block, header() reports capacity 0; the list comes into being with its first entry.
  EXPECT_EQ(0u, header(doc).capacity);
  EXPECT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(1, 0), pos(1, 3))));
  const store_test::HeaderView h = header(doc);
  EXPECT_EQ(1u, h.count);
  EXPECT_EQ(10u, h.capacity);
  // Slot 0 is both head and tail, and the other slots form the free list from 1 to 9. A highlight
  // is no insertion, so hasInserts stays 0; compare the text in
  // TextAtTheEndOfAHighlightMovesTheEndBeforeIt.
  EXPECT_EQ(0u, h.head);
  EXPECT_EQ(0u, h.tail);
  EXPECT_EQ(1u, h.freeHead);
  EXPECT_EQ(9u, h.freeTail);
  EXPECT_EQ(0u, h.hasInserts);
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(ListInsertTest, NullRecordHandleIsRefused) {
  VTRANNOTYPES r = listRecord(pos(1, 0), pos(1, 1));
  EXPECT_EQ(ANERR_BADPARAM, AN(insertListEntry(0, ANTYPE_HILITE, &r, 0)));
}

// Growth is by an eighth, at least kListGrowth slots, and stops where a
// block of 32-bit size ends: 0 when not even kListGrowth more slots fit.
TEST(ListGrowth, GrownCapacity) {
  // The largest capacity whose block size still fits in 32 bits. A block holds its header and
  // capacity + 1 entries, hence the final - 1. The sum is done in 64 bits so that it cannot wrap.
  const uint64_t most = (uint64_t{0xFFFFFFFF} - sizeof(ANNOLIST)) / sizeof(ANNOLISTENTRY) - 1;
  const uint32_t top = static_cast<uint32_t>(most);
  // The minimum of ten slots and the eighth meet at 80 (80 / 8 = 10); from 88 on the eighth wins
  // (88 / 8 = 11, giving 99). Near the limit the result is cut to `top`: top - 10 still gets
  // exactly ten more slots, while top - 9 could get only nine and yields 0.
  const struct {
    uint32_t capacity, grown;
  } cases[] = {
      {10, 20},
      {20, 30},
      {80, 90},
      {88, 99},
      {1000, 1125},
      {100000, 112500},
      {top - 1000, top},
      {top - kListGrowth, top},
      {top - kListGrowth + 1, 0},
      {top, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.grown, grownCapacity(c.capacity)) << "capacity " << c.capacity;
    if (c.grown != 0) {
      // The same size formula as for `most`, with the extra entry, and again in 64 bits so that an
      // oversized block would show instead of wrapping to a small number.
      EXPECT_LE(sizeof(ANNOLIST) + (uint64_t{c.grown} + 1) * sizeof(ANNOLISTENTRY), 0xFFFFFFFFu);
    }
  }
}

// Filling a list resizes its block a number of times that grows with the
// logarithm of its size, and every slot and the chain stay as they were.
TEST_F(ListInsertTest, GrowthIsGeometric) {
  // The bounds follow from resizing when only one slot is left free. For 100 entries, eight steps
  // of 10 lead from 10 to 90 slots, the ninth adds 90 / 8 = 11 for 101, and the tenth comes with
  // entry 100.
  const struct {
    uint32_t entries, mostResizes;
  } cases[] = {{9, 1}, {100, 10}, {5000, 43}, {40000, 61}};  // by 10 slots: 1, 10, 500, 4000
  for (const auto& c : cases) {
    const uint64_t fresh = openText("x\n");
    // Reset after openText, so that the count covers the insertions of this case only.
    EngineResetCallCounts();
    for (uint32_t i = 0; i < c.entries; ++i)
      ASSERT_AN_OK(insert(fresh, ANTYPE_HILITE, listRecord(pos(1, i), pos(1, i + 1), i)));
    EXPECT_LE(EngineCallCount("SYSNativeReAlloc"), c.mostResizes) << c.entries << " entries";
    const store_test::HeaderView h = header(fresh);
    EXPECT_EQ(c.entries, h.count);
    EXPECT_LT(h.count, h.capacity);
    // The last resize happened at a count of capacity - 1, so it added at most about an eighth of
    // the entries, or ten slots. Nine entries reach the bound exactly: 9 + 1 + 10 = 20.
    EXPECT_LE(h.capacity, c.entries + c.entries / 8 + kListGrowth) << "little left unused";
    const auto entries = chain(fresh);
    ASSERT_EQ(c.entries, entries.size());
    // Each start is later than the one before, so entries are appended, and slots are taken from
    // the front of the free list in rising order. Chain position, slot and insertion number
    // therefore agree.
    for (uint32_t i = 0; i < c.entries; ++i) ASSERT_EQ(i, entries[i].slot);
    EXPECT_EQ("", checkDocList(fresh));
  }
}

TEST_F(ListInsertTest, NinthEntryGrowsTheBlockToTwentySlots) {
  for (uint32_t i = 0; i < 8; ++i)
    ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(1, i), pos(1, i + 1), i)));
  EXPECT_EQ(10u, header(doc).capacity);
  // The ninth entry takes slot 8 and leaves one free slot, which triggers the growth. Old slot 9
  // stays at the head of the free list, and the new slots up to 19 follow it.
  ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(1, 8), pos(1, 9), 8)));
  const store_test::HeaderView h = header(doc);
  EXPECT_EQ(9u, h.count);
  EXPECT_EQ(20u, h.capacity);
  EXPECT_EQ(9u, h.freeHead);
  EXPECT_EQ(19u, h.freeTail);
  const auto entries = chain(doc);
  for (uint32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(i, entries[i].slot) << "slot numbers survive the move";
    EXPECT_EQ(i, entries[i].annoId);
  }
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(ListInsertTest, EqualStartsKeepTheirInsertionOrder) {
  // The type doubles as annoId, but ANTYPE_HILITE occurs twice, so the checks below tell these
  // entries apart by slot.
  for (uint16_t type : {ANTYPE_HILITE, ANTYPE_POINTVALUE, ANTYPE_POINTSPAN, ANTYPE_HILITE})
    ASSERT_AN_OK(insert(doc, type, listRecord(pos(2, 4), pos(2, 6), type)));
  // An earlier start goes to the front of the chain although its slot, 4, is the highest in use;
  // chain order does not depend on slot order.
  ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(2, 1), pos(2, 9), 100)));
  const auto entries = chain(doc);
  ASSERT_EQ(5u, entries.size());
  EXPECT_EQ(100u, entries[0].annoId);
  EXPECT_EQ(0u, entries[1].slot);
  EXPECT_EQ(1u, entries[2].slot);
  EXPECT_EQ(2u, entries[3].slot);
  EXPECT_EQ(3u, entries[4].slot);
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(ListInsertTest, OverlappingSpansMerge) {
  ASSERT_AN_OK(insert(doc, ANTYPE_SPAN, listRecord(pos(1, 10), pos(1, 20))));
  // The new span starts inside the stored one and ends beyond it, so the stored end moves from 20
  // to 30 and no entry is added.
  ASSERT_AN_OK(insert(doc, ANTYPE_SPAN, listRecord(pos(1, 15), pos(1, 30))));
  auto entries = chain(doc);
  ASSERT_EQ(1u, entries.size());
  EXPECT_POS(pos(1, 10), entries[0].start);
  EXPECT_POS(pos(1, 30), entries[0].end);
  ASSERT_AN_OK(insert(doc, ANTYPE_SPAN, listRecord(pos(1, 10), pos(1, 15))));
  EXPECT_EQ(1u, chain(doc).size()) << "a span with the same start is dropped";
  // The stored span is 10 to 30 by now. The new one neither shares its start nor reaches past its
  // end, so no merge applies.
  ASSERT_AN_OK(insert(doc, ANTYPE_SPAN, listRecord(pos(1, 12), pos(1, 18))));
  entries = chain(doc);
  ASSERT_EQ(2u, entries.size()) << "a span strictly inside is an entry of its own";
  EXPECT_POS(pos(1, 12), entries[1].start);
  EXPECT_POS(pos(1, 18), entries[1].end);
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(ListInsertTest, SpanTouchingTheNextSpanExtendsItsStart) {
  ASSERT_AN_OK(insert(doc, ANTYPE_SPAN, listRecord(pos(1, 10), pos(1, 20))));
  // The new span ends exactly where the stored one starts, and that already counts as joining: the
  // stored start moves from 10 back to 5 and the end stays at 20.
  ASSERT_AN_OK(insert(doc, ANTYPE_SPAN, listRecord(pos(1, 5), pos(1, 10))));
  const auto entries = chain(doc);
  ASSERT_EQ(1u, entries.size());
  EXPECT_POS(pos(1, 5), entries[0].start);
  EXPECT_POS(pos(1, 20), entries[0].end);
}

TEST_F(ListInsertTest, SpanAbsorbedByItsPredecessorIsNotStoredTwice) {
  ASSERT_AN_OK(insert(doc, ANTYPE_SPAN, listRecord(pos(1, 10), pos(1, 20))));
  ASSERT_AN_OK(insert(doc, ANTYPE_SPAN, listRecord(pos(1, 40), pos(1, 50))));
  // The span extends the first entry to 30 but does not reach the next one at 40. Having been
  // merged backwards, it must not also be linked between the two.
  ASSERT_AN_OK(insert(doc, ANTYPE_SPAN, listRecord(pos(1, 15), pos(1, 30))));
  const auto entries = chain(doc);
  ASSERT_EQ(2u, entries.size());
  EXPECT_POS(pos(1, 30), entries[0].end);
  EXPECT_POS(pos(1, 40), entries[1].start);
}

TEST_F(ListInsertTest, MergeAcrossBlocksKeepsTheIndexExact) {
  ASSERT_AN_OK(insert(doc, ANTYPE_SPAN, listRecord(pos(10, 0), pos(20, 0))));
  ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(600, 0), pos(601, 0))));
  // Index blocks cover 256 items. The first span lies in block 0 and the highlight is first in
  // block 512. Merging stretches the span to item 700, so it must now register in blocks 256 and
  // 512 as well, and it takes 512 from the highlight because it starts earlier.
  ASSERT_AN_OK(insert(doc, ANTYPE_SPAN, listRecord(pos(15, 0), pos(700, 0))));
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(ListInsertTest, TextAtTheEndOfAHighlightMovesTheEndBeforeIt) {
  ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(1, 0), pos(1, 3))));
  // The end of a highlight is exclusive, and inserted text at a character sorts before the
  // character itself. Left at (1,3), the end would lie behind "ab" and the highlight would cover
  // it; (1,3^0) keeps the new text outside.
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTTEXT, textRecord(pos(1, 3), "ab")));
  auto entries = chain(doc);
  ASSERT_EQ(2u, entries.size());
  EXPECT_POS(pos(1, 3, 5, 0), entries[0].end);
  EXPECT_EQ("ab", entries[1].text);
  EXPECT_EQ(1u, header(doc).hasInserts);
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTTEXT, textRecord(pos(1, 3), "cd")));
  entries = chain(doc);
  ASSERT_EQ(2u, entries.size()) << "the second text joins the first";
  EXPECT_EQ("abcd", entries[1].text);
  EXPECT_POS(pos(1, 3, 5, 0), entries[0].end);
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(ListInsertTest, MarkInsideATextSplitsIt) {
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTTEXT, textRecord(pos(2, 1), "abcd", 7)));
  // The mark takes index 2, between "ab" and "cd". An insertion with others behind it stores the
  // index after its own last character: "ab" covers 0 and 1 and holds ^2, the mark covers 2 and
  // holds ^3. "cd" is last and keeps the plain place (2,1).
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTMARK, listRecord(pos(2, 1, 5, 2), pos(2, 1, 5, 3), 6)));
  const auto entries = chain(doc);
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ(ANTYPE_INSERTTEXT, entries[0].type);
  EXPECT_EQ("ab", entries[0].text);
  EXPECT_EQ(7u, entries[0].annoId) << "the first part takes the split entry's fields";
  EXPECT_POS(pos(2, 1, 5, 2), entries[0].start);
  EXPECT_EQ(ANTYPE_INSERTMARK, entries[1].type);
  EXPECT_POS(pos(2, 1, 5, 3), entries[1].start);
  EXPECT_POS(pos(2, 1, 5, 4), entries[1].end);
  EXPECT_EQ("cd", entries[2].text);
  EXPECT_POS(pos(2, 1), entries[2].start);
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(ListInsertTest, TextInsideAnInsertedTextIsJoinedAtItsIndex) {
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTTEXT, textRecord(pos(2, 1), "abcd")));
  // Text inside text needs no split: it goes into the stored string at index 1, giving "a" + "XY"
  // + "bcd" in a single entry.
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTTEXT, textRecord(pos(2, 1, 5, 1), "XY")));
  const auto entries = chain(doc);
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ("aXYbcd", entries[0].text);
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(ListInsertTest, MarkAtAPlainPlaceMovesEarlierPointsIntoInsertedText) {
  ASSERT_AN_OK(insert(doc, ANTYPE_POINTVALUE, listRecord(pos(2, 4), pos(2, 5), 2)));
  ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(2, 4), pos(3, 0), 1)));
  // The mark becomes index 0 of the place, and what started at the plain place now starts on it.
  // The point value keeps its length of one character, from ^0 to ^1. The mark still comes first
  // in the chain although its plain start sorts after ^0, so the chain is not ordered by ANCompPos
  // alone.
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTMARK, listRecord(pos(2, 4), pos(2, 5), 6)));
  const auto entries = chain(doc);
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ(ANTYPE_INSERTMARK, entries[0].type) << "an insertion stands before its place";
  EXPECT_POS(pos(2, 4, 5, 0), entries[1].start);
  EXPECT_POS(pos(2, 4, 5, 1), entries[1].end);
  EXPECT_POS(pos(2, 4, 5, 0), entries[2].start);
  EXPECT_POS(pos(3, 0), entries[2].end) << "a highlight keeps its end";
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(ListInsertTest, InsertionsShiftLaterInsertedTextPositions) {
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTMARK, listRecord(pos(2, 1, 5, 0), pos(2, 1, 5, 1), 61)));
  ASSERT_AN_OK(insert(doc, ANTYPE_POINTVALUE, listRecord(pos(2, 1, 5, 1), pos(2, 1, 5, 2), 2)));
  // The second mark takes index 0 and pushes the first from 0 to 1. As each stores the index after
  // itself, they hold ^1 and ^2. The point value, just behind the first mark at ^1, moves along to
  // ^2.
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTMARK, listRecord(pos(2, 1, 5, 0), pos(2, 1, 5, 1), 62)));
  const auto entries = chain(doc);
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ(62u, entries[0].annoId);
  EXPECT_POS(pos(2, 1, 5, 1), entries[0].start);
  EXPECT_EQ(61u, entries[1].annoId);
  EXPECT_POS(pos(2, 1, 5, 2), entries[1].start);
  EXPECT_POS(pos(2, 1, 5, 2), entries[2].start) << "the point moved with the text";
  EXPECT_EQ("", checkDocList(doc));
}

// At an inserted-text index that an insertion takes, point values stay on
// their character (now the insertion's first) and the other entries move
// behind the inserted characters; in the chain the values must then come
// first, wherever they stood among the others.
TEST_F(ListInsertTest, PointValuesAtAnInsertionIndexStandBeforeWhatMovesBehindIt) {
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTTEXT, textRecord(pos(2, 1), "ab", 5)));
  ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(2, 1, 5, 0), pos(2, 1, 5, 1), 1)));
  // Highlight and value start alike, so the value stands second. The mark leaves the value at ^0
  // and moves the highlight to ^1, which means the two have to change places in the chain.
  ASSERT_AN_OK(insert(doc, ANTYPE_POINTVALUE, listRecord(pos(2, 1, 5, 0), pos(2, 1, 5, 1), 2)));
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTMARK, listRecord(pos(2, 1, 5, 0), pos(2, 1, 5, 1), 6)));
  EXPECT_EQ("", checkDocList(doc));
  const auto entries = chain(doc);
  ASSERT_EQ(4u, entries.size());
  EXPECT_EQ(2u, entries[0].annoId);
  EXPECT_POS(pos(2, 1, 5, 0), entries[0].start) << "the value lies on the mark";
  EXPECT_EQ(6u, entries[1].annoId);
  EXPECT_EQ(1u, entries[2].annoId);
  EXPECT_POS(pos(2, 1, 5, 1), entries[2].start) << "the highlight stays on 'a'";
  EXPECT_EQ("ab", entries[3].text);
}

// An entry on the index just after a text can stand before that text in
// the chain; when an insertion goes at that index the entry moves behind
// the new characters, and so it must stand behind the text too.
TEST_F(ListInsertTest, EntryMovedBehindAnInsertionLeavesTheTextBeforeIt) {
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTTEXT, textRecord(pos(2, 1), "ab", 5)));
  ASSERT_AN_OK(insert(doc, ANTYPE_POINTSPAN, listRecord(pos(2, 1, 5, 2), pos(2, 1, 5, 3), 7)));
  // A mark at the plain place goes behind the text, on index 2, where the point span already lies.
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTMARK, listRecord(pos(2, 1), pos(2, 2), 61)));
  ASSERT_EQ(7u, chain(doc)[0].annoId) << "on the mark's index, before the text";
  // The new mark takes index 2 and pushes mark 61 to index 3, so the span goes to ^3 with it. "ab"
  // still holds ^2; a span left in front of it would break the order of the chain.
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTMARK, listRecord(pos(2, 1, 5, 2), pos(2, 1, 5, 3), 62)));
  EXPECT_EQ("", checkDocList(doc));
  const auto entries = chain(doc);
  ASSERT_EQ(4u, entries.size());
  EXPECT_EQ("ab", entries[0].text);
  EXPECT_EQ(62u, entries[1].annoId);
  EXPECT_EQ(7u, entries[2].annoId);
  EXPECT_POS(pos(2, 1, 5, 3), entries[2].start) << "still on the first mark";
  EXPECT_EQ(61u, entries[3].annoId);
}

// An empty range at the index an insertion takes moves whole.
TEST_F(ListInsertTest, EmptyRangeInsideInsertedTextStaysEmpty) {
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTTEXT, textRecord(pos(2, 1), "ab", 5)));
  ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(2, 1, 5, 1), pos(2, 1, 5, 1), 1)));
  // The mark splits "ab", so the chain is "a", the mark, the highlight and "b". Both ends of the
  // highlight move from 1 to 2; moving only the start would put it behind its own end.
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTMARK, listRecord(pos(2, 1, 5, 1), pos(2, 1, 5, 2), 6)));
  EXPECT_EQ("", checkDocList(doc));
  const auto entries = chain(doc);
  ASSERT_EQ(4u, entries.size());
  EXPECT_EQ(1u, entries[2].annoId);
  EXPECT_POS(pos(2, 1, 5, 2), entries[2].start);
  EXPECT_POS(pos(2, 1, 5, 2), entries[2].end);
}

TEST_F(ListInsertTest, InsertedTextPositionBeyondThePlacesTextIsRefused) {
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTTEXT, textRecord(pos(2, 1), "ab")));
  // Taken before the refused calls, to show that a refusal changes neither the entries nor the
  // text.
  const auto before = chain(doc);
  EXPECT_EQ(ANERR_BADPARAM,
            AN(insert(doc, ANTYPE_INSERTMARK, listRecord(pos(2, 1, 5, 3), pos(2, 1, 5, 4)))));
  // insertListEntry is called directly so that the record stays at hand: after a refusal the
  // temporary text still belongs to the caller, who deletes it below.
  VTRANNOTYPES t = textRecord(pos(2, 1, 5, 9), "zz");
  EXPECT_EQ(ANERR_BADPARAM,
            AN(insertListEntry(store_test::recordHandle(doc), ANTYPE_INSERTTEXT, &t, 0)));
  delete static_cast<const nuk::WString*>(t.list.data.text);
  ASSERT_EQ(before.size(), chain(doc).size());
  EXPECT_EQ("ab", chain(doc)[0].text);
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(ListInsertTest, TemporaryTextIsInternedAndReplaced) {
  VTRANNOTYPES r = textRecord(pos(1, 0), "hi");
  ASSERT_AN_OK(insertListEntry(store_test::recordHandle(doc), ANTYPE_INSERTTEXT, &r, 0));
  // On success the list takes over the temporary text and clears the flag. The record then points
  // to the string held by the text store, so the test must not delete it.
  EXPECT_EQ(0u, r.list.flags & kTempTextFlag);
  const auto entries = chain(doc);
  ASSERT_EQ(1u, entries.size());
  DocRecord rec(doc);
  EXPECT_EQ(1u, rec->textStore->useCount(nuk::WString("hi")));
  ASSERT_NE(nullptr, r.list.data.text);
  EXPECT_EQ("hi", anno_test::u8(insertedTextOf(r)->chars()))
      << "the record now holds the stored text";
}

TEST_F(ListInsertTest, VerbatimInsertKeepsNeighboursAndTheCallersRecord) {
  // A mark stored as a copy holds the index after its character: (2,1^1)
  // is a mark on index 0. Added normally at index 0, it would move the
  // highlight there behind it.
  ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(2, 1, 5, 0), pos(2, 1, 5, 1), 2)));
  VTRANNOTYPES mark = listRecord(pos(2, 1, 5, 1), pos(2, 1, 5, 2), 6);
  // The last argument, 1, asks for verbatim storage: the mark keeps (2,1^1) as its start, and the
  // highlight at ^0 is not shifted as it would be by a normal insertion.
  ASSERT_AN_OK(insertListEntry(store_test::recordHandle(doc), ANTYPE_INSERTMARK, &mark, 1));
  EXPECT_POS(pos(2, 1, 5, 1), mark.list.start) << "the caller's record is not changed";
  const auto entries = chain(doc);
  ASSERT_EQ(2u, entries.size());
  EXPECT_POS(pos(2, 1, 5, 0), entries[0].start) << "nothing around it moves";
  EXPECT_EQ(ANTYPE_INSERTMARK, entries[1].type);
  EXPECT_POS(pos(2, 1, 5, 1), entries[1].start);
  EXPECT_EQ("", checkDocList(doc));
}

// A copied insertion whose stored index the destination's place cannot
// hold (characters before it that end elsewhere, or insertions after it)
// becomes the place's plain insertion, after the destination's own text;
// nothing of the destination moves.
TEST_F(ListInsertTest, VerbatimInsertionThePlaceCannotHoldGoesLast) {
  ASSERT_AN_OK(insert(doc, ANTYPE_INSERTTEXT, textRecord(pos(2, 1), "ab", 5)));
  ASSERT_AN_OK(insert(doc, ANTYPE_HILITE, listRecord(pos(2, 1, 5, 1), pos(2, 1, 5, 2), 1)));
  VTRANNOTYPES mark = listRecord(pos(2, 1, 5, 1), pos(2, 1, 5, 2), 6);
  // Stored at ^1, the mark would have to be the character at index 0, which is the 'a' of "ab". It
  // goes behind the text instead and takes the plain place, so "ab", now followed by an insertion,
  // changes its start to ^2, the index after 'b'.
  ASSERT_AN_OK(insertListEntry(store_test::recordHandle(doc), ANTYPE_INSERTMARK, &mark, 1));
  EXPECT_EQ("", checkDocList(doc));
  const auto entries = chain(doc);
  ASSERT_EQ(3u, entries.size());
  EXPECT_POS(pos(2, 1, 5, 1), entries[0].start) << "the highlight stays on 'b'";
  EXPECT_EQ("ab", entries[1].text);
  EXPECT_POS(pos(2, 1, 5, 2), entries[1].start) << "no longer the place's last";
  EXPECT_EQ(6u, entries[2].annoId);
  EXPECT_POS(pos(2, 1), entries[2].start);
  // Into an empty list the same.
  const uint64_t other = openText("one\ntwo\n");
  // Three characters cannot end at index 1, so this start does not fit even a place without any
  // text, and the entry gets the plain start (2,1).
  VTRANNOTYPES text = textRecord(pos(2, 1, 5, 1), "xyz", 7);
  text.list.flags &= ~kTempTextFlag;  // a copy's text stays the caller's
  ASSERT_AN_OK(insertListEntry(store_test::recordHandle(other), ANTYPE_INSERTTEXT, &text, 1));
  // Without the temporary flag the list does not take the string over, so the caller deletes it
  // even though the insertion succeeded.
  delete insertedTextOf(text);
  EXPECT_EQ("", checkDocList(other));
  EXPECT_POS(pos(2, 1), chain(other)[0].start);
}

}  // namespace
