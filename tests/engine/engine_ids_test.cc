// The reference engine's chunker: item and character ids, stepping through
// items and numberings, sections and runs, over a document of several
// sections with text, object, invisible, tag and break items.
#include <gtest/gtest.h>

#include "../platform/engine/testing/engine_test_support.h"

namespace {

using engine_test::EngineTest;
using engine_test::kNone;

// Section 0: "Hello " (positions 0-5), an object (6), an invisible item, a
// tag around "ab" (7-8). Section 1: empty, type 11. Section 2, type 12: a
// break, "xyz" (9-11) with a second numbering from 0x20010, an invisible
// item of type 241.
const char kDoc[] = R"({"sections":[
  {"type":0,"items":["Hello ",{"object":1},{"invisible":240},
                     {"tag":"0x8003000C"},"ab",{"endtag":"0x8003000C"}]},
  {"type":11,"items":[]},
  {"type":12,"items":[{"break":true},{"text":"xyz","second":"0x20010"},
                      {"invisible":241}]}]})";

// Opens the three-section document afresh for each test and keeps both its handles. The expected
// numbers in the tests below are worked out from that document, so a change to its items or texts
// moves ids and positions in most of the tables.
class ChunkerTest : public EngineTest {
 protected:
  void SetUp() override {
    // This override replaces the base class's set-up, which would not run without the explicit
    // call. It comes first because openFixture and chunkerOf are helpers of that base class.
    EngineTest::SetUp();
    doc_ = openFixture(kDoc);
    ch_ = chunkerOf(doc_);
    // A fatal failure in SetUp keeps the test body from running. Otherwise a document without a
    // chunker, whose handle is 0, would show up as a long row of unrelated mismatches.
    ASSERT_NE(0u, ch_);
  }
  uint64_t doc_ = 0, ch_ = 0;
};

// The id to ask for, then what must come back: type, value[0] to value[2] and the following id.
// What the values hold depends on the type; for text (type 7) they are the first character id, the
// number of characters and the first id of the second numbering, or kNone.
struct ItemCase {
  uint32_t id, type, v0, v1, v2, next;
};

// Item ids hold the section in the upper 16 bits and the index within it in the lower 16, so
// 0x20001 is the second item of section 2. Main character ids are built the same way but count
// characters: "Hello " takes 0-5 and the object 6, so "ab" starts at 7, and "xyz" starts at
// 0x20000 because the break before it takes none.
TEST_F(ChunkerTest, ChangeItemsCarryTypeValuesAndTheNextIdInDocumentOrder) {
  const ItemCase cases[] = {
      {0x00000, 7, 0x00000, 6, kNone, 0x00001},
      {0x00001, 0, 1, 0x00006, 0, 0x00002},  // object: value 1 its char id
      {0x00002, 240, 0, 0, 0, 0x00003},
      {0x00003, 66, 0x8003000C, 0, 0, 0x00004},
      {0x00004, 7, 0x00007, 2, kNone, 0x00005},
      {0x00005, 68, 0x8003000C, 0, 0, 0x20000},  // skips the empty section
      {0x20000, 0, 0, 0, 0, 0x20001},
      {0x20001, 7, 0x20000, 3, 0x20010, 0x20002},
      {0x20002, 241, 0, 0, 0, kNone},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "item 0x" << c.id);
    CHITEM item;
    uint32_t next = 0;
    ASSERT_EQ(0u, CHGetChangeItem(ch_, c.id, &item, &next));
    EXPECT_EQ(c.type, item.type);
    EXPECT_EQ(c.v0, item.value[0]);
    EXPECT_EQ(c.v1, item.value[1]);
    EXPECT_EQ(c.v2, item.value[2]);
    EXPECT_EQ(c.next, next);
  }
}

// The ids probe different edges: 0x00006 is one past the six items of section 0, 0x10000 lies in
// the empty section, 0x20003 is one past the three items of section 2, and 0x30000 names a section
// that is not there.
TEST_F(ChunkerTest, ItemsThatDoNotExistAreNotFound) {
  for (uint32_t id : {0x00006u, 0x10000u, 0x20003u, 0x30000u, kNone}) {
    CHITEM item;
    // A marker that must survive the failed call, so a caller may rely on next being left alone
    // when the answer is 25.
    uint32_t next = 0x1234;
    EXPECT_EQ(25u, CHGetChangeItem(ch_, id, &item, &next)) << std::hex << id;
    EXPECT_EQ(0x1234u, next);
  }
  CHITEM item;
  EXPECT_EQ(0u, CHGetChangeItem(ch_, 0, &item, nullptr));  // next is optional
}

TEST_F(ChunkerTest, KindZeroStepsThroughEveryItemAndFailsAfterTheLast) {
  std::vector<uint32_t> ids = {0};
  uint32_t next = 0;
  // Each id found becomes the starting point of the next call, and the loop ends on the first
  // nonzero code, which must come after the ninth item.
  while (CHNextItemId(ch_, 0, ids.back(), &next, 0, 0, 0) == 0) {
    ids.push_back(next);
    // Stops the test if stepping ever goes round in circles; without this bound a wrong next id
    // could loop for ever.
    ASSERT_LT(ids.size(), 20u);
  }
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 0x20000, 0x20001, 0x20002}), ids);
  EXPECT_EQ(25u, CHNextItemId(ch_, 0, 0x20002, &next, 0, 0, 0));
  // 0x10000 belongs to the empty section and is no item, so stepping from it fails even though
  // items follow in section 2.
  EXPECT_EQ(25u, CHNextItemId(ch_, 0, 0x10000, &next, 0, 0, 0));
}

TEST_F(ChunkerTest, KindTwoStepsTheMainNumberingInsideATextItem) {
  uint32_t next = 0;
  // Passing kNone as the current id asks for the first character of the item, here id 0 of "Hello
  // ". The calls after it pass the id just returned. The last check of this test uses item 4,
  // "ab", whose ids are 7 and 8, so 6 is refused.
  ASSERT_EQ(0u, CHNextItemId(ch_, 2, kNone, &next, kNone, 0, 0));
  EXPECT_EQ(0u, next);
  std::vector<uint32_t> ids = {next};
  while (CHNextItemId(ch_, 2, ids.back(), &next, kNone, 0, 0) == 0) {
    ids.push_back(next);
    ASSERT_LT(ids.size(), 10u);
  }
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 4, 5}), ids);
  // An id outside the item is no place to step from.
  EXPECT_EQ(25u, CHNextItemId(ch_, 2, 6, &next, kNone, 0, 4));
}

// Item 0x20001 has two ids for each of its three characters: a, a+1, a+2 in the main numbering and
// c, c+1, c+2 in the second. Kind 19 steps through the second and kind 2 with the flag 0x800000
// through the main one, while the argument called other names an id of the numbering the caller
// starts from. Handing in the first id of the opposite numbering yields the first id of the wanted
// one, so {2, c, c} gives a.
TEST_F(ChunkerTest, SecondNumberingSteppingStartsFromEitherFirstId) {
  const uint32_t item = 0x20001, a = 0x20000, c = 0x20010;
  struct Case {
    uint32_t kind, id, other, flags, expectRc, expectNext;
  } cases[] = {
      {19, kNone, a, 0, 0, c},  // start of the second numbering
      {19, a, a, 0, 0, c},      // from the main numbering's first id
      {19, c, a, 0, 0, c + 1},
      {19, c + 1, a, 0, 0, c + 2},
      {19, c + 2, a, 0, 25, 0},         // last character
      {19, c + 1, c + 1, 0, 0, c + 2},  // an id of the numbering steps on
      {2, c, c, 0x800000, 0, a},        // main numbering, from the second's
      {2, kNone, c, 0x800000, 0, a},
      {2, a + 1, c, 0x800000, 0, a + 2},
      {2, a + 2, c, 0x800000, 25, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << k.kind << std::hex << " id 0x" << k.id);
    uint32_t next = 0;
    EXPECT_EQ(k.expectRc, CHNextItemId(ch_, k.kind, k.id, &next, k.other, k.flags, item));
    // Rows that expect 25 carry 0 as expectNext, which is not compared.
    if (k.expectRc == 0) {
      EXPECT_EQ(k.expectNext, next);
    }
  }
}

// Four ways to fail, in order: a text item without a second numbering, an object item, an item
// that does not exist, and a kind that is not supported. The last gives 15 where the others give
// 25, so a caller can tell an unusable request from something not found.
TEST_F(ChunkerTest, CharacterSteppingNeedsATextItemWithThatNumbering) {
  uint32_t next = 0;
  EXPECT_EQ(25u, CHNextItemId(ch_, 19, kNone, &next, 0, 0, 0x00000));
  EXPECT_EQ(25u, CHNextItemId(ch_, 2, kNone, &next, kNone, 0, 0x00001));
  EXPECT_EQ(25u, CHNextItemId(ch_, 2, kNone, &next, kNone, 0, 0x00009));
  EXPECT_EQ(15u, CHNextItemId(ch_, 5, 0, &next, 0, 0, 0));
}

TEST_F(ChunkerTest, ItemIdsBySectionAndByDocumentPosition) {
  uint32_t id = 0;
  // Kind 1 turns a section index into the id its first item would have. It succeeds for the empty
  // section too, although CHGetChangeItem finds no item at 0x10000.
  const uint32_t sections[][2] = {{0, 0}, {1, 0x10000}, {2, 0x20000}};
  for (const auto& s : sections) {
    ASSERT_EQ(0u, CHGetItemId(ch_, 1, s[0], &id));
    EXPECT_EQ(s[1], id);
  }
  EXPECT_EQ(25u, CHGetItemId(ch_, 1, 3, &id));

  // Kind 2 counts positions across the whole document: 6 for the text, 1 for the object, 2 for
  // "ab" and 3 for "xyz" make 12, so 11 is the last and 12 is refused. Tags, breaks and invisible
  // items hold no position and do not turn up as results.
  const uint32_t positions[][2] = {{0, 0}, {5, 0},       {6, 1},       {7, 4},
                                   {8, 4}, {9, 0x20001}, {11, 0x20001}};
  for (const auto& p : positions) {
    ASSERT_EQ(0u, CHGetItemId(ch_, 2, p[0], &id)) << p[0];
    EXPECT_EQ(p[1], id) << "position " << p[0];
  }
  EXPECT_EQ(25u, CHGetItemId(ch_, 2, 12, &id));
  EXPECT_EQ(15u, CHGetItemId(ch_, 3, 0, &id));
}

// The reverse of the lookup by position: the answer is the number of characters before the item.
// The end tag 0x00005 follows 6+1+2 characters and gives 9. For 0x20002 there is no character
// left, so the answer is 12, the length of the document.
TEST_F(ChunkerTest, PositionOfTheFirstCharacterAtOrAfterAnItem) {
  const uint32_t cases[][2] = {
      {0x00000, 0}, {0x00001, 6}, {0x00002, 7}, {0x00003, 7}, {0x00004, 7},
      {0x00005, 9}, {0x10000, 9}, {0x20000, 9}, {0x20001, 9}, {0x20002, 12},
  };
  for (const auto& c : cases) {
    uint32_t pos = 0;
    ASSERT_EQ(0u, CHGetItemCountById(ch_, 2, c[0], &pos)) << std::hex << c[0];
    EXPECT_EQ(c[1], pos) << std::hex << "item 0x" << c[0];
  }
  uint32_t pos = 0;
  EXPECT_EQ(25u, CHGetItemCountById(ch_, 2, 0x20003, &pos));
  EXPECT_EQ(25u, CHGetItemCountById(ch_, 2, 0x30000, &pos));
  EXPECT_EQ(15u, CHGetItemCountById(ch_, 1, 0, &pos));
}

TEST_F(ChunkerTest, RunsAreSections) {
  const uint32_t cases[][2] = {{0x00004, 0}, {0x10000, 1}, {0x20002, 2}};
  for (const auto& c : cases) {
    // A start value unlike the expected 0, 1 and 2, so a call that reports success without writing
    // is noticed.
    uint32_t run = 99;
    ASSERT_EQ(0u, CHGetRunFromItemId(ch_, c[0], &run));
    EXPECT_EQ(c[1], run);
  }
  uint32_t run = 0;
  EXPECT_EQ(25u, CHGetRunFromItemId(ch_, 0x20003, &run));
  EXPECT_EQ(25u, CHGetRunFromItemId(ch_, 0x10001, &run));
}

// Character ranges include both ends: run 0 has nine characters and gives 0-8. A run without
// characters still succeeds for kind 2, with kNone twice. For kind 9, a run without a second
// numbering answers 37.
TEST_F(ChunkerTest, RunInfoGivesTheFirstItemAndBothCharacterRanges) {
  CHINFO info;
  ASSERT_EQ(0u, CHGetRunInfo(ch_, 2, 0, &info));
  EXPECT_EQ(2u, info.word[0]);
  EXPECT_EQ(0x20000u, info.word[1]);

  struct Case {
    uint32_t run, kind, rc, first, last;
  } cases[] = {
      {0, 2, 0, 0x00000, 0x00008}, {1, 2, 0, kNone, kNone},  {2, 2, 0, 0x20000, 0x20002},
      {2, 9, 0, 0x20010, 0x20012}, {0, 9, 37, kNone, kNone}, {1, 9, 37, kNone, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "run " << c.run << " kind " << c.kind);
    // info is reused from row to row. The 37 rows come after one that filled it with 0x20010 and
    // 0x20012, so finding kNone there shows that this code still writes both words.
    ASSERT_EQ(c.rc, CHGetRunInfo(ch_, c.run, c.kind, &info));
    EXPECT_EQ(c.first, info.word[0]);
    EXPECT_EQ(c.last, info.word[1]);
  }
  EXPECT_EQ(25u, CHGetRunInfo(ch_, 3, 0, &info));
  EXPECT_EQ(15u, CHGetRunInfo(ch_, 0, 5, &info));
}

TEST_F(ChunkerTest, SectionInfoAndSectionRecords) {
  const uint32_t cases[][5] = {
      // index, type, items, first item id, positions
      {0, 0, 6, 0x00000, 9},
      {1, 11, 0, 0x10000, 0},
      {2, 12, 3, 0x20000, 3},
  };
  for (const auto& c : cases) {
    CHINFO info;
    ASSERT_EQ(0u, CHGetSectionInfo(ch_, c[0], &info));
    EXPECT_EQ(c[1], info.word[0]);
    EXPECT_EQ(c[2], info.word[1]);
    EXPECT_EQ(c[3], info.word[2]);
    EXPECT_EQ(c[4], info.word[3]);

    CHITEM section;
    // Asks for the same section by its first item id, as the table's fourth column gives it, and
    // must agree with CHGetSectionInfo on the type. This works for the empty section as well.
    ASSERT_EQ(0u, CHGetItem(ch_, 1, c[3], &section, 0));
    EXPECT_EQ(c[1], section.type);
  }
  CHINFO info;
  EXPECT_EQ(25u, CHGetSectionInfo(ch_, 3, &info));
  CHITEM section;
  EXPECT_EQ(25u, CHGetItem(ch_, 1, 0x20001, &section, 0));  // not a section id
  EXPECT_EQ(25u, CHGetItem(ch_, 1, 0x30000, &section, 0));
  EXPECT_EQ(15u, CHGetItem(ch_, 0, 0, &section, 0));
}

TEST_F(ChunkerTest, UnknownHandlesAndNullOutputsAreRefused) {
  CHITEM item;
  CHINFO info;
  uint32_t word = 0;
  // Zero, a handle of the wrong sort and a number that was not handed out. The document's own
  // handle is among them because it is valid elsewhere, yet must not be accepted in place of its
  // chunker's.
  for (uint64_t bad : {uint64_t{0}, doc_, uint64_t{0x1234}}) {
    EXPECT_EQ(15u, CHGetChangeItem(bad, 0, &item, &word));
    EXPECT_EQ(15u, CHNextItemId(bad, 0, 0, &word, 0, 0, 0));
    EXPECT_EQ(15u, CHGetItemId(bad, 1, 0, &word));
    EXPECT_EQ(15u, CHGetItem(bad, 1, 0, &item, 0));
    EXPECT_EQ(15u, CHGetItemCountById(bad, 2, 0, &word));
    EXPECT_EQ(15u, CHGetRunFromItemId(bad, 0, &word));
    EXPECT_EQ(15u, CHGetRunInfo(bad, 0, 0, &info));
    EXPECT_EQ(15u, CHGetSectionInfo(bad, 0, &info));
    // This call returns a count and not a code, so an unknown handle looks the same as having no
    // tags of that type.
    EXPECT_EQ(0u, CHGetTagTypeListSize(bad, 0x8003000C, 1));
    EXPECT_EQ(15u, CHGetTagsOfType(bad, 0x8003000C, &info, 1));
  }
  EXPECT_EQ(15u, CHGetChangeItem(ch_, 0, nullptr, &word));
  EXPECT_EQ(15u, CHNextItemId(ch_, 0, 0, nullptr, 0, 0, 0));
  EXPECT_EQ(15u, CHGetItemId(ch_, 1, 0, nullptr));
  EXPECT_EQ(15u, CHGetSectionInfo(ch_, 0, nullptr));
}

TEST_F(ChunkerTest, AClosedDocumentsChunkerIsUnknown) {
  uint64_t doc = openFixture(R"({"items":["x"]})");
  uint64_t ch = chunkerOf(doc);
  CHITEM item;
  ASSERT_EQ(0u, CHGetChangeItem(ch, 0, &item, nullptr));
  // Closing the document also ends its chunker, without a separate call for it. The old handle
  // then gets 15 like an unknown one, and so does a second close.
  ASSERT_EQ(0u, EngineCloseDocument(doc));
  EXPECT_EQ(15u, CHGetChangeItem(ch, 0, &item, nullptr));
  EXPECT_EQ(15u, EngineCloseDocument(doc));
}

TEST_F(EngineTest, PlainTextPositionsAreUtf16Offsets) {
  // 'a', U+00E9, U+1F600 (two units), '\n', 'b'
  uint64_t doc = openText("a\xC3\xA9\xF0\x9F\x98\x80\nb");
  uint64_t ch = chunkerOf(doc);
  // Index p holds the item expected at position p. The first line covers positions 0-4, with the
  // emoji filling both 2 and 3, and "b" stands alone at 5.
  const uint32_t holder[] = {0, 0, 0, 0, 0, 1};
  for (uint32_t p = 0; p < 6; ++p) {
    uint32_t id = kNone;
    ASSERT_EQ(0u, CHGetItemId(ch, 2, p, &id));
    EXPECT_EQ(holder[p], id) << p;
  }
  ENGINEITEM line;
  ASSERT_EQ(0u, EngineGetItem(doc, 0, &line));
  EXPECT_EQ(5u, line.chars);
  EXPECT_EQ(u"a\u00E9\U0001F600\n", std::u16string(line.text, line.text + 5));
  ASSERT_EQ(0u, EngineGetItem(doc, 1, &line));
  EXPECT_EQ(5u, line.firstPos);
  CHITEM item;
  ASSERT_EQ(0u, CHGetChangeItem(ch, 1, &item, nullptr));
  EXPECT_EQ(5u, item.value[0]);  // character id 5 of section 0
  EXPECT_EQ(1u, item.value[1]);
}

TEST_F(EngineTest, EngineItemsDescribeEveryKind) {
  uint64_t doc = openFixture(kDoc);
  uint32_t count = 0;
  ASSERT_EQ(0u, EngineSectionCount(doc, &count));
  EXPECT_EQ(3u, count);
  uint32_t type, items, chars;
  ASSERT_EQ(0u, EngineSectionInfo(doc, 2, &type, &items, &chars));
  EXPECT_EQ(12u, type);
  EXPECT_EQ(3u, items);
  EXPECT_EQ(3u, chars);
  EXPECT_EQ(ENGINE_ENOTFOUND, EngineSectionInfo(doc, 3, &type, &items, &chars));

  ENGINEITEM item;
  ASSERT_EQ(0u, EngineGetItem(doc, 0x00001, &item));
  EXPECT_EQ(6u, item.firstPos);
  EXPECT_EQ(1u, item.chars);
  ASSERT_NE(nullptr, item.text);
  // The object has a text of one unit, U+FFFC, the Unicode object replacement character, which
  // keeps text and positions in step. A tag has no characters, so its text is null, but firstPos
  // still tells where it stands: before position 7.
  EXPECT_EQ(0xFFFCu, item.text[0]);
  ASSERT_EQ(0u, EngineGetItem(doc, 0x00003, &item));
  EXPECT_EQ(66u, item.type);
  EXPECT_EQ(0u, item.chars);
  EXPECT_EQ(nullptr, item.text);
  EXPECT_EQ(7u, item.firstPos);
  EXPECT_EQ(ENGINE_ENOTFOUND, EngineGetItem(doc, 0x10000, &item));
  EXPECT_EQ(ENGINE_EBADPARAM, EngineGetItem(0x42, 0, &item));
}

}  // namespace
