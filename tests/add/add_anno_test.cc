// ANAddAnno: refused types and record forms leave no trace, accepted forms
// reach placement, labels are interned and shared, stamp names copied.
#include <gtest/gtest.h>

#include <cstring>

#include "add/add_test_support.h"
#include "anno/nuk/string.h"
#include "area/area_anno_list.h"
#include "store/list_check.h"
#include "store/text_store.h"

using anno::checkDocList;

namespace anno_test {
namespace {

// These tests call ANAddAnno on a small one-item document and then look at what was stored through
// the list chain, the area list and the text store. The fixture opens the document with a
// recording callback, so a test can also check whether the host was told of an add. Refusals are
// checked against a block count taken after the document is open; successful adds are checked for
// the stored type, the widened size and who owns the text.
const char* const kDoc = R"({"items":["Hello world"]})";

class AddAnnoTest : public AnnoTest {
 protected:
  uint64_t open() { return openFixture(kDoc, nullptr, &CallbackRecorder::callback, rec_.data()); }
  // Nothing stored, nothing counted, nothing called back.
  void expectNoTrace(uint64_t doc, uint64_t blocksBefore) {
    // The count before must be taken after open(), otherwise the document's own blocks would look
    // like a leak.
    EXPECT_EQ(blocksBefore, EngineLiveBlocks());
    EXPECT_TRUE(rec_.calls.empty());
    RecordView rec(doc);
    EXPECT_EQ(0u, rec->hList);
    EXPECT_EQ(0, rec->areaList->size());
    // A refused call must not use up a serial number either.
    EXPECT_EQ(0u, rec->serialCounter);
  }
  CallbackRecorder rec_;
};

TEST_F(AddAnnoTest, RefusedTypesGive15AndLeaveNoTrace) {
  const uint64_t doc = open();
  const ANNOLISTRECORD h = hilite(1, pos(0, 0), pos(0, 3));
  const uint64_t blocks = EngineLiveBlocks();
  // The values above 16 bits show that the high half cannot rescue a bad type: 0x10000 reduces to
  // 0 and 0x1000A to 10, both refused on their own as well.
  for (uint32_t type : {0u, 10u, 0x10000u, 0xFFFFu, 0x1000Au}) {
    SCOPED_TRACE("type " + std::to_string(type));
    EXPECT_EQ(ANERR_BADPARAM, AN(ANAddAnno(doc, type, &h)));
  }
  // The type is valid here, so the null record alone causes the refusal.
  EXPECT_EQ(ANERR_BADPARAM, AN(ANAddAnno(doc, ANTYPE_HILITE, nullptr)));
  expectNoTrace(doc, blocks);
}

struct FormCase {
  uint16_t type;
  uint32_t size;
};

class RefusedFormTest : public AddAnnoTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(RefusedFormTest, Gives15AndLeavesNoTrace) {
  const uint64_t doc = open();
  // Room for any form; every pointer field null, every position valid.
  alignas(8) unsigned char record[200] = {};
  const uint32_t size = GetParam().size;
  // The size is the record's first field and the only one set, so the refusal depends on the pair
  // of type and size.
  std::memcpy(record, &size, sizeof size);
  const uint64_t blocks = EngineLiveBlocks();
  EXPECT_EQ(ANERR_BADPARAM, AN(ANAddAnno(doc, GetParam().type, record)));
  expectNoTrace(doc, blocks);
}

// A size is judged together with its type: 48 and 72 are accepted for highlights (type 1) in later
// tests, yet 48 is refused here for type 2 and 72 for types 3 and 5.
INSTANTIATE_TEST_SUITE_P(
    Forms, RefusedFormTest,
    ::testing::Values(FormCase{1, 76}, FormCase{1, 64}, FormCase{1, 0}, FormCase{1, 160},
                      FormCase{2, 48}, FormCase{2, 80}, FormCase{4, 32}, FormCase{3, 64},
                      FormCase{3, 72}, FormCase{5, 32}, FormCase{5, 72}, FormCase{6, 64},
                      FormCase{6, 40}, FormCase{7, 24}, FormCase{7, 64}, FormCase{8, 160},
                      FormCase{8, 148}, FormCase{9, 152}, FormCase{9, 144}),
    [](const auto& info) {
      // Test names must be unique and hold no punctuation, so a case is named by its two numbers:
      // FormCase{1, 76} becomes type1_size76.
      return "type" + std::to_string(info.param.type) + "_size" + std::to_string(info.param.size);
    });

// 0x10001 keeps only its low half, 1, which is ANTYPE_HILITE. Both the stored entry and the
// callback must carry the reduced value, not the one passed in.
TEST_F(AddAnnoTest, TypeCountsByItsLow16Bits) {
  const uint64_t doc = open();
  const ANNOLISTRECORD h = hilite(1, pos(0, 0), pos(0, 3));
  ASSERT_AN_OK(ANAddAnno(doc, 0x10001u, &h));
  const std::vector<ChainEntry> chain = listChain(doc);
  ASSERT_EQ(1u, chain.size());
  EXPECT_EQ(ANTYPE_HILITE, chain[0].type);
  ASSERT_EQ(1u, rec_.calls.size());
  EXPECT_EQ(ANTYPE_HILITE, rec_.calls[0].argument);
}

TEST_F(AddAnnoTest, OlderFormsAreWidenedBeforePlacement) {
  const uint64_t doc = open();
  ANNOHILITE48 h48{};
  h48.size = sizeof h48;
  h48.annoId = 3;
  h48.start = pos(0, 1);
  h48.end = pos(0, 2);
  h48.display = 0x12;
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_HILITE, &h48));
  ANNOPOINTVALUE32 v32{};
  v32.size = sizeof v32;
  v32.annoId = 4;
  v32.itemId = 0;
  v32.value = 77;
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_POINTVALUE, &v32));
  const std::vector<ChainEntry> chain = listChain(doc);
  ASSERT_EQ(2u, chain.size());
  // Entries are told apart by type, so the test does not depend on their order in the chain.
  for (const ChainEntry& e : chain) {
    if (e.type == ANTYPE_HILITE) {
      EXPECT_EQ(80u, e.anno.list.size);
      EXPECT_EQ(0x12u, e.anno.list.data.hilite.display);
    } else {
      // The 32-byte form grows to 72 bytes. The caller gave only item 0 and the value, and the
      // stored record has its end at pos(0, 1).
      EXPECT_EQ(72u, e.anno.list.size);
      EXPECT_EQ(77u, e.anno.list.data.value);
      EXPECT_TRUE(samePos(pos(0, 1), e.anno.list.end));
    }
  }
}

TEST_F(AddAnnoTest, TwoHighlightsWithOneLabelShareOneInternedText) {
  const uint64_t doc = open();
  const std::u16string first = u16("reviewed");
  const std::u16string second = u16("reviewed");  // other storage, same text
  const ANNOLISTRECORD a = hilite(1, pos(0, 0), pos(0, 3), w(first));
  const ANNOLISTRECORD b = hilite(2, pos(0, 5), pos(0, 8), w(second));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_HILITE, &a));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_HILITE, &b));
  const std::vector<ChainEntry> chain = listChain(doc);
  ASSERT_EQ(2u, chain.size());
  const void* label = chain[0].anno.list.data.hilite.label;
  ASSERT_NE(nullptr, label);
  // Comparing pointers, not characters, proves the sharing: equal text in two caller buffers must
  // lead to one stored string.
  EXPECT_EQ(label, chain[1].anno.list.data.hilite.label);
  // The stored label must not be the caller's buffer, which the caller is free to change or
  // release.
  EXPECT_NE(static_cast<const void*>(w(first)), label);
  const auto* text = static_cast<const nuk::WString*>(label);
  EXPECT_EQ("reviewed", u8(text->chars()));
  RecordView rec(doc);
  // One string with two uses, one for each highlight.
  EXPECT_EQ(2u, rec->textStore->useCount(*text));
}

TEST_F(AddAnnoTest, AreaHighlightLabelIsInternedWithTheSameTexts) {
  const uint64_t doc = open();
  const std::u16string label = u16("secret");
  const ANNOLISTRECORD h = hilite(1, pos(0, 0), pos(0, 3), w(label));
  const ANNOAREARECORD area = areaHilite(2, 1, w(label));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_HILITE, &h));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_AREAHILITE, &area));
  const void* listLabel = listChain(doc).at(0).anno.list.data.hilite.label;
  RecordView rec(doc);
  ASSERT_EQ(1, rec->areaList->size());
  // List and area annotations live in separate containers but take their labels from the same
  // store, so the pointers match.
  EXPECT_EQ(listLabel, rec->areaList->get(0)->area.label);
  // The lookup uses a freshly built string, so uses are found by content and not by address.
  EXPECT_EQ(2u, rec->textStore->useCount(nuk::WString(w(label))));
}

TEST_F(AddAnnoTest, OnlyTheNewestFormsCarryALabel) {
  const uint64_t doc = open();
  // A 72-byte highlight followed in memory by what looks like a label.
  const std::u16string label = u16("ignored");
  ANNOLISTRECORD h = hilite(1, pos(0, 0), pos(0, 3), w(label));
  // Only the size changes; the label pointer stays in the record. At 72 bytes the label lies
  // outside the declared form, so it must be neither stored nor counted in the text store.
  h.size = 72;
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_HILITE, &h));
  EXPECT_EQ(nullptr, listChain(doc).at(0).anno.list.data.hilite.label);
  RecordView rec(doc);
  EXPECT_EQ(0u, rec->textStore->useCount(nuk::WString(w(label))));
}

TEST_F(AddAnnoTest, LabelOnADocumentWithoutRecordGives18) {
  const uint64_t doc = openRawFixture(kDoc);
  const std::u16string label = u16("x");
  const ANNOLISTRECORD withLabel = hilite(1, pos(0, 0), pos(0, 3), w(label));
  const ANNOLISTRECORD without = hilite(1, pos(0, 0), pos(0, 3));
  EXPECT_EQ(ANERR_FAILED, AN(ANAddAnno(doc, ANTYPE_HILITE, &withLabel)));
  // The result is the same with and without a label, so the missing record decides it. A zero
  // handle is a different error, ANERR_BADPARAM.
  EXPECT_EQ(ANERR_FAILED, AN(ANAddAnno(doc, ANTYPE_HILITE, &without)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANAddAnno(0, ANTYPE_HILITE, &withLabel)));
}

// The label is interned before placement; a failed placement keeps that
// use, and the text store frees it with the document.
TEST_F(AddAnnoTest, FailedPlacementKeepsTheLabelUse) {
  const uint64_t doc = open();
  const std::u16string label = u16("kept");
  const ANNOLISTRECORD h = hilite(1, pos(0, 0), pos(0, 3), w(label));
  // Set after open() so that the failure hits the add and not the opening of the document.
  EngineFailAlloc(1);
  EXPECT_EQ(ANERR_ALLOCFAILED, AN(ANAddAnno(doc, ANTYPE_HILITE, &h)));
  EXPECT_TRUE(rec_.calls.empty());
  RecordView rec(doc);
  EXPECT_EQ(0u, rec->hList);
  // The count of 1 beside an empty list shows that interning had already succeeded when placement
  // failed.
  EXPECT_EQ(1u, rec->textStore->useCount(nuk::WString(w(label))));
}

TEST_F(AddAnnoTest, StampWithoutNameIsAddedWithoutName) {
  const uint64_t doc = open();
  const ANNOAREARECORD st = stamp(5, nullptr);
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_STAMP, &st));
  RecordView rec(doc);
  ASSERT_EQ(1, rec->areaList->size());
  const VTRANNOTYPES* stored = rec->areaList->get(0);
  EXPECT_EQ(ANTYPE_STAMP, stored->area.areaType);
  EXPECT_EQ(5u, stored->area.annoId);
  // A missing name is stored as null and does not make the add fail.
  EXPECT_EQ(nullptr, stored->area.ext.stampName);
}

TEST_F(AddAnnoTest, InsertedTextIsCopiedFromTheCaller) {
  const uint64_t doc = open();
  std::u16string text = u16("abc");
  const ANNOINSERTTEXT48 ins = insertText(1, pos(0, 4), w(text));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_INSERTTEXT, &ins));
  // Changing the caller's buffer after the add would show up as "zbc" if the list had kept the
  // caller's pointer.
  text[0] = u'z';
  const auto* stored = static_cast<const nuk::WString*>(listChain(doc).at(0).anno.list.data.text);
  EXPECT_EQ("abc", u8(stored->chars()));
  EXPECT_EQ("", checkDocList(doc));
}

}  // namespace
}  // namespace anno_test
