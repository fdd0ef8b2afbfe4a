// The reference engine's content reads: the record sequence of a section in
// both character sets, hidden-text regions, short buffers, seeking and the
// handles of views and readers.
#include <gtest/gtest.h>

#include "../platform/engine/testing/engine_test_support.h"

namespace {

using engine_test::EngineTest;
using engine_test::kNone;
using engine_test::readSection;
using engine_test::Record;
using engine_test::text;
using engine_test::utf16Bytes;

// Both codes go into the charSet field of the expected records. A view starts out with kL, so a
// test that wants UTF-16 has to ask for kU.
constexpr uint32_t kU = CACHARSET_UNICODE;
constexpr uint32_t kL = UTCHARSET_LATIN1;

// Section 0: "Héllo " (item 0), an object (1), hidden "secret" (2), a tag
// (3), "Ω€x" (4), a break (5), hidden "hid2" (6).
const char kDoc[] = R"({"sections":[
  ["H\u00e9llo ",{"object":1},{"text":"secret","hidden":true},{"tag":5},
   "\u03a9\u20acx",{"break":1},{"text":"hid2","hidden":true}],
  ["second ",{"object":2}]]})";

// Hidden text is announced but not delivered: the middle record carries the character count with
// CAATTR_NOTEXT and an empty string. Hidden "secret" therefore gives a count of 6 and no bytes,
// between a start and an end record of the same item.
std::vector<Record> hiddenRegion(uint32_t item, uint32_t chars, uint32_t charSet) {
  return {Record{CAREC_ATTRSTART, CAATTR_HIDDEN, 0, charSet, item, 0, ""},
          Record{CAREC_TEXT, CAATTR_NOTEXT, chars, charSet, item, 0, ""},
          Record{CAREC_ATTREND, CAATTR_HIDDEN, 0, charSet, item, 0, ""}};
}

std::vector<Record> expectedSection0(uint32_t cs) {
  bool wide = cs == kU;
  std::vector<Record> r;
  r.push_back(text(0, wide ? utf16Bytes("H\xC3\xA9llo ") : "H\xE9llo ", 6, cs));
  r.push_back(text(1, wide ? utf16Bytes("\xEF\xBF\xBC") : "?", 1, cs));
  for (const Record& h : hiddenRegion(2, 6, cs)) r.push_back(h);
  r.push_back(text(4,
                   wide ? utf16Bytes("\xCE\xA9\xE2\x82\xAC"
                                     "x")
                        : "??x",
                   3, cs));
  for (const Record& h : hiddenRegion(6, 4, cs)) r.push_back(h);
  r.push_back(Record{CAREC_END, 0, 0, cs, kNone, 0, ""});
  return r;
}

// With 1024 bytes of room no chunk of this section is split, so each visible item gives exactly
// one text record.
TEST_F(EngineTest, UnicodeReadsDeliverUtf16ChunksAndHiddenRegions) {
  uint64_t doc = openFixture(kDoc);
  EXPECT_EQ(expectedSection0(kU), readSection(doc, 0, kU, 1024));
}

// The expected strings are Latin-1 bytes, so the test stops at once if the engine reports another
// system set. Passing 0 and naming the set must then give equal records.
TEST_F(EngineTest, TheDefaultCharacterSetIsTheOperatingSystemsEightBitSet) {
  ASSERT_EQ(kL, UTGetOSCharSet());
  uint64_t doc = openFixture(kDoc);
  EXPECT_EQ(expectedSection0(kL), readSection(doc, 0, 0, 1024));
  EXPECT_EQ(expectedSection0(kL), readSection(doc, 0, kL, 1024));
}

// An item id holds the section in its upper 16 bits and the item's index below, so the two items
// of section 1 are 0x10000 and 0x10001. Nothing of section 0 may appear.
TEST_F(EngineTest, ASeekChoosesTheSectionAndItsItemIds) {
  uint64_t doc = openFixture(kDoc);
  std::vector<Record> expected = {text(0x10000, utf16Bytes("second "), 7, kU),
                                  text(0x10001, utf16Bytes("\xEF\xBF\xBC"), 1, kU),
                                  Record{CAREC_END, 0, 0, kU, kNone, 0, ""}};
  EXPECT_EQ(expected, readSection(doc, 1, kU, 1024));
}

// Five bytes hold two whole UTF-16 units and the fifth byte stays unused, so "abcde" arrives as 2
// + 2 + 1 units, each piece under item id 0. The object starts a record of its own even though the
// "e" left room for it. In Latin-1, three bytes split the same text as 3 + 2.
TEST_F(EngineTest, AShortBufferSplitsAChunkOverSeveralReads) {
  uint64_t doc = openFixture(R"({"items":["abcde",{"object":1}]})");
  std::vector<Record> expected = {text(0, utf16Bytes("ab"), 2, kU),
                                  text(0, utf16Bytes("cd"), 2, kU), text(0, utf16Bytes("e"), 1, kU),
                                  text(1, utf16Bytes("\xEF\xBF\xBC"), 1, kU),
                                  Record{CAREC_END, 0, 0, kU, kNone, 0, ""}};
  EXPECT_EQ(expected, readSection(doc, 0, kU, 5));  // room for 2 units

  std::vector<Record> latin = {text(0, "abc", 3, kL), text(0, "de", 2, kL), text(1, "?", 1, kL),
                               Record{CAREC_END, 0, 0, kL, kNone, 0, ""}};
  EXPECT_EQ(latin, readSection(doc, 0, kL, 3));
}

// One byte cannot take a UTF-16 unit, so the read fails with 15 and no record comes out. The
// hidden section succeeds with no room at all because its text record has no bytes to store. The
// variable still holds 15 before the second call, so the final 0 must have been written by that
// call.
TEST_F(EngineTest, TextThatDoesNotFitAtAllFailsTheReadButHiddenTextNeedsNoRoom) {
  uint64_t doc = openFixture(R"({"sections":[["ab"],[{"text":"quiet","hidden":true}]]})");
  uint32_t failure = 0;
  std::vector<Record> none = readSection(doc, 0, kU, 1, &failure);
  EXPECT_EQ(15u, failure);
  EXPECT_TRUE(none.empty());

  std::vector<Record> expected = hiddenRegion(0x10000, 5, kU);
  expected.push_back(Record{CAREC_END, 0, 0, kU, kNone, 0, ""});
  EXPECT_EQ(expected, readSection(doc, 1, kU, 0, &failure));
  EXPECT_EQ(0u, failure);
}

// Opens a view and a reader of `doc`; closes them at the end.
class ReaderTest : public EngineTest {
 protected:
  // A failed ASSERT leaves this helper but not the test that called it. A handle that is still 0
  // is skipped in TearDown.
  void open(uint64_t doc) {
    uint64_t chunker = chunkerOf(doc);
    ASSERT_EQ(0u, DAOpenDocument(&view_, 18, &chunker, 0));
    ASSERT_EQ(0u, CAOpenContent(view_, &content_));
  }
  // The reader is closed before its view, and the base class runs last, when both are gone. A test
  // that closes one of these handles itself must set the member to 0, or the second close fails
  // the test.
  void TearDown() override {
    if (content_ != 0) {
      EXPECT_EQ(0u, CACloseContent(content_));
    }
    if (view_ != 0) {
      EXPECT_EQ(0u, DACloseDocument(view_));
    }
    EngineTest::TearDown();
  }
  // The section index belongs in the upper half of the first field, so section 1 is sent as
  // 0x10000. The code is returned unchecked because some tests expect a refusal.
  uint32_t seek(uint32_t section) {
    CAPOSITION at = {section << 16, kNone, 0, 0};
    return CASeek(content_, &at);
  }
  // Each call gives a fresh record with the correct size, but all of them point at the same
  // buffer_, so a later read overwrites the text of an earlier one.
  CAREADRECORD record() {
    CAREADRECORD rec = {};
    rec.size = sizeof rec;
    rec.room = sizeof buffer_;
    rec.buffer = buffer_;
    return rec;
  }
  uint64_t view_ = 0, content_ = 0;
  char buffer_[64];
};

// Unlike CAReadNext, which insists on the size field, this call takes a record whose size is 0. It
// answers END although the document has text.
TEST_F(ReaderTest, ReadFirstAcceptsAnAllZeroRecordAndWritesNoText) {
  open(openFixture(R"({"items":["abc"]})"));
  CAREADRECORD rec = {};
  ASSERT_EQ(0u, CAReadFirst(content_, &rec));
  EXPECT_EQ(CAREC_END, rec.type);
  EXPECT_EQ(0u, rec.written);
  EXPECT_EQ(nullptr, rec.buffer);
  EXPECT_EQ(15u, CAReadFirst(content_, nullptr));
}

TEST_F(ReaderTest, BeforeAnySeekAndAfterTheEndReadsGiveEnd) {
  open(openFixture(R"({"items":["abc"]})"));
  CAREADRECORD rec = record();
  ASSERT_EQ(0u, CAReadNext(content_, &rec));
  EXPECT_EQ(CAREC_END, rec.type);
  ASSERT_EQ(0u, seek(0));
  ASSERT_EQ(0u, CAReadNext(content_, &rec));
  EXPECT_EQ(CAREC_TEXT, rec.type);
  // END comes with return code 0 and is not used up: reading on repeats it until the next seek.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(0u, CAReadNext(content_, &rec));
    EXPECT_EQ(CAREC_END, rec.type);
  }
  // A new seek starts the section again.
  ASSERT_EQ(0u, seek(0));
  ASSERT_EQ(0u, CAReadNext(content_, &rec));
  EXPECT_EQ(CAREC_TEXT, rec.type);
  EXPECT_EQ(3u, rec.chars);
}

TEST_F(ReaderTest, SeekingBeyondTheLastSectionOrUnderAFaultAnswersNine) {
  open(openFixture(R"({"sections":[["a"],["b"]]})"));
  EXPECT_EQ(0u, seek(1));
  EXPECT_EQ(9u, seek(2));
  // The count starts here, so the two seeks made above do not matter: the next one passes, the
  // second gives 9, and the third passes again.
  EngineFailCall("CASeek", 2, 9);
  EXPECT_EQ(0u, seek(0));
  EXPECT_EQ(9u, seek(0));
  EXPECT_EQ(0u, seek(0));
  EXPECT_EQ(15u, CASeek(content_, nullptr));
}

// The record is rebuilt before each attempt so that one field at a time is wrong: first the size,
// then a null buffer with 64 bytes of room. The last read must still get all three characters.
TEST_F(ReaderTest, ARecordOfAnotherSizeIsRefused) {
  open(openFixture(R"({"items":["abc"]})"));
  ASSERT_EQ(0u, seek(0));
  CAREADRECORD rec = record();
  rec.size = 60;
  EXPECT_EQ(15u, CAReadNext(content_, &rec));
  rec = record();
  rec.buffer = nullptr;
  EXPECT_EQ(15u, CAReadNext(content_, &rec));
  rec = record();
  ASSERT_EQ(0u, CAReadNext(content_, &rec));  // nothing was consumed
  EXPECT_EQ(3u, rec.chars);
}

TEST_F(ReaderTest, TheReaderFollowsTheViewsCurrentCharacterSet) {
  open(openFixture(R"({"items":["ab","cd"]})"));
  ASSERT_EQ(0u, seek(0));
  CAREADRECORD rec = record();
  ASSERT_EQ(0u, CAReadNext(content_, &rec));
  EXPECT_EQ(kL, rec.charSet);
  EXPECT_EQ(2u, rec.written);
  uint32_t cs = kU;
  // The set is changed between two reads of one open reader, without a new seek. "ab" was written
  // as 2 bytes, and "cd" now takes 4, so the set is looked up at each read and not fixed when the
  // reader opens.
  ASSERT_EQ(0u, DASetOption(view_, DAOPT_VIEWCHARSET, &cs, 4));
  rec = record();
  ASSERT_EQ(0u, CAReadNext(content_, &rec));
  EXPECT_EQ(kU, rec.charSet);
  EXPECT_EQ(4u, rec.written);
}

// The first attempt has a bad value with the right size, the second a good value with a size of 2
// instead of 4. Using kU in the second makes a change visible, since the view must still answer
// kL.
TEST_F(ReaderTest, AnUnknownCharacterSetIsRefusedAndTheOldOneKept) {
  open(openFixture(R"({"items":["ab"]})"));
  uint32_t cs = 0x12345678;
  EXPECT_EQ(15u, DASetOption(view_, DAOPT_VIEWCHARSET, &cs, 4));
  cs = kU;
  EXPECT_EQ(15u, DASetOption(view_, DAOPT_VIEWCHARSET, &cs, 2));
  uint32_t now = 0, size = 4;
  ASSERT_EQ(0u, DAGetOption(view_, DAOPT_VIEWCHARSET, &now, &size));
  EXPECT_EQ(kL, now);
}

// The test closes the document itself, before the first seek and read, so the text has to come
// from what the reader holds. The length passed leaves out the literal's terminating zero.
TEST_F(ReaderTest, ReadersOutliveTheirViewAndDocument) {
  uint64_t doc = 0;
  const char json[] = R"({"items":["kept"]})";
  ASSERT_EQ(0u, EngineOpenFixture(json, sizeof json - 1, &doc));
  open(doc);
  ASSERT_EQ(0u, EngineCloseDocument(doc));
  ASSERT_EQ(0u, DACloseDocument(view_));
  // TearDown would otherwise close the view a second time. It still closes the reader.
  view_ = 0;
  ASSERT_EQ(0u, seek(0));
  CAREADRECORD rec = record();
  ASSERT_EQ(0u, CAReadNext(content_, &rec));
  EXPECT_EQ(4u, rec.chars);
  EXPECT_EQ("kept", std::string(buffer_, 4));
}

TEST_F(EngineTest, ContentHandlesAreCheckedAndClosedOnce) {
  uint64_t doc = openFixture(R"({"items":["x"]})");
  uint64_t content = 0;
  // Counts are compared with this starting value, so the test does not depend on the number being
  // 0. A refused open must leave it unchanged.
  uint64_t open = EngineOpenContentCount();
  EXPECT_EQ(15u, CAOpenContent(0x77, &content));
  EXPECT_EQ(15u, CAOpenContent(doc, nullptr));
  EXPECT_EQ(open, EngineOpenContentCount());
  ASSERT_EQ(0u, CAOpenContent(doc, &content));  // a document reads as well
  EXPECT_EQ(open + 1, EngineOpenContentCount());
  CAREADRECORD rec = {};
  rec.size = sizeof rec;
  EXPECT_EQ(15u, CAReadNext(doc, &rec));
  EXPECT_EQ(0u, CACloseContent(content));
  EXPECT_EQ(15u, CACloseContent(content));
  EXPECT_EQ(15u, CAReadNext(content, &rec));
  EXPECT_EQ(15u, CAReadFirst(content, &rec));
  CAPOSITION at = {0, kNone, 0, 0};
  EXPECT_EQ(15u, CASeek(content, &at));
}

// The content of every section and the chunker agree on which item holds
// each document position, as the module's position mapping relies on.
TEST_F(EngineTest, ContentAndChunkerAgreeOnTheItemOfEveryPosition) {
  uint64_t doc = openFixture(R"({"sections":[
    ["Ab\ncd",{"object":1},{"invisible":240},{"text":"hid","hidden":true},"z"],
    [],
    {"type":3,"items":[{"break":1},"\ud83d\ude00!",{"object":2},
                       {"tag":7},"end",{"endtag":7}]}]})");
  uint64_t ch = chunkerOf(doc);
  uint32_t sections = 0;
  ASSERT_EQ(0u, EngineSectionCount(doc, &sections));
  for (uint32_t s = 0; s < sections; ++s) {
    uint32_t base = 0;
    // This is the document position at which section s begins. The loop below adds it to an index
    // within the section to get a position in the whole document.
    ASSERT_EQ(0u, CHGetItemCountById(ch, 2, s << 16, &base));
    // One entry per character, holding the id of its item. Hidden text counts as well, because its
    // record is also of type CAREC_TEXT: "hid" adds three entries without delivering a byte.
    std::vector<uint32_t> itemOfChar;
    for (const Record& r : readSection(doc, s, kU, 4096)) {
      if (r.type == CAREC_TEXT) {
        itemOfChar.insert(itemOfChar.end(), r.chars, r.itemId);
      }
    }
    CHINFO info;
    ASSERT_EQ(0u, CHGetSectionInfo(ch, s, &info));
    // The lengths must match before positions are compared, or the loop would run into the next
    // section or stop short. For a section without text the list is empty, so word[3] must be 0.
    ASSERT_EQ(info.word[3], itemOfChar.size()) << "section " << s;
    for (uint32_t i = 0; i < itemOfChar.size(); ++i) {
      uint32_t id = 0;
      ASSERT_EQ(0u, CHGetItemId(ch, 2, base + i, &id));
      EXPECT_EQ(itemOfChar[i], id) << "position " << base + i;
    }
  }
}

}  // namespace
