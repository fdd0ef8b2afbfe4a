// Placement of the types other than spans: point types, insertions (moved
// out of spans), highlights, area records, unknown types; serial numbers,
// the document callback and the failure paths that must not leak.
#include <gtest/gtest.h>

#include <cstring>

#include "add/add_test_support.h"
#include "add/placement.h"
#include "add/records.h"
#include "anno/nuk/string.h"
#include "area/area_anno_list.h"
#include "store/list_check.h"
#include "store/text_store.h"

using anno::checkDocList;
using anno::convertAnnoRecord;
using anno::kPlacePiece;
using anno::kTempTextFlag;
using anno::placeAnno;

namespace anno_test {
namespace {

// Drives the placement of records that are not type-3 spans, mostly through ANAddAnno and twice
// through placeAnno directly. A test opens this document with the fixture's recorder as its
// callback, adds records, then reads the results from the list chain, the area list, the text
// store and the serial counter. Text records end up in the chain and area records in the area
// list, yet both draw serials from one counter. The positions used here follow from the text: item
// 0 holds characters 0-5, item 1 is the object, and item 2 holds characters 7-12.
const char* const kDoc = R"({"items":["Hello ",{"object":"logo.png"}," world"]})";

class PlacementTypesTest : public AnnoTest {
 protected:
  // The document is given the address of rec_ as callback data, so the calls checked by a test are
  // those made through that one recorder.
  uint64_t open() { return openFixture(kDoc, nullptr, &CallbackRecorder::callback, rec_.data()); }
  // The single entry of `type` in the chain.
  ChainEntry only(uint64_t doc, uint16_t type) {
    // Stays zeroed when nothing matches. The count below is an EXPECT, so a test goes on with that
    // empty entry, or with the last match if there are several.
    ChainEntry found{};
    int n = 0;
    for (const ChainEntry& e : listChain(doc))
      if (e.type == type) {
        found = e;
        ++n;
      }
    EXPECT_EQ(1, n) << "entries of type " << type;
    return found;
  }
  int areaCount(uint64_t doc) {
    RecordView rec(doc);
    // Needs a document with a record and a non-null area list, since both are dereferenced
    // unchecked.
    return rec->areaList->size();
  }
  // The opened document holds this object's address, so it must stay in place for as long as the
  // document can call back.
  CallbackRecorder rec_;
};

// The ends are given as 5 and 1 and must come out as 1 and 5 in both places, so the swap has to
// happen before the callback is made as well as before the entry is stored.
TEST_F(PlacementTypesTest, SwappedHighlightIsStoredAndAnnouncedInOrder) {
  const uint64_t doc = open();
  const ANNOLISTRECORD h = hilite(4, pos(0, 5), pos(0, 1));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_HILITE, &h));
  const ChainEntry e = only(doc, ANTYPE_HILITE);
  EXPECT_TRUE(samePos(pos(0, 1), e.anno.list.start));
  EXPECT_TRUE(samePos(pos(0, 5), e.anno.list.end));
  EXPECT_EQ(0xA1u, e.anno.list.data.hilite.display);
  ASSERT_EQ(1u, rec_.calls.size());
  EXPECT_EQ(1u, rec_.calls[0].message);
  EXPECT_EQ(ANTYPE_HILITE, rec_.calls[0].argument);
  EXPECT_TRUE(samePos(pos(0, 1), rec_.calls[0].anno.list.start));
  EXPECT_TRUE(samePos(pos(0, 5), rec_.calls[0].anno.list.end));
}

// The size is written into the record and selects which public form is read: 72 for the two point
// value types, 32 for the point span, whose type has no 72-byte form.
struct PointCase {
  uint16_t type;
  uint32_t size;
};

// The parameter comes in through WithParamInterface because the base is already a gtest fixture;
// TestWithParam would add a second ::testing::Test base.
class PointTypesTest : public PlacementTypesTest,
                       public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointTypesTest, PlainPositionCoversOneCharacter) {
  const uint64_t doc = open();
  ANNOLISTRECORD r = pointValue(5, pos(0, 3), 99);
  r.end = pos(2, 12);  // ignored: a point covers one position
  // The builder's record is reused for the other types by changing its size. A 32-byte form is
  // thus read from the front of a longer record.
  r.size = GetParam().size;
  ASSERT_AN_OK(ANAddAnno(doc, GetParam().type, &r));
  const ChainEntry e = only(doc, GetParam().type);
  EXPECT_TRUE(samePos(pos(0, 3), e.anno.list.start));
  EXPECT_TRUE(samePos(pos(0, 4), e.anno.list.end)) << posText(e.anno.list.end);
  EXPECT_EQ(1u, rec_.calls.size());
}

// The generated name is the numeric type, which keeps the test names unique as long as a type
// appears once in the list.
INSTANTIATE_TEST_SUITE_P(Types, PointTypesTest,
                         ::testing::Values(PointCase{ANTYPE_POINTVALUE, 72},
                                           PointCase{ANTYPE_POINTVALUE2, 72},
                                           PointCase{ANTYPE_POINTSPAN, 32}),
                         [](const auto& info) { return "type" + std::to_string(info.param.type); });

// Here one position on means the next index within the inserted text, not the next document
// character: index 1 of "xyz" gives an end at index 2 while item and character stay at (0, 3). The
// text is added first because the value's position refers to it.
TEST_F(PlacementTypesTest, PointValueInsideInsertedTextCoversOneInsertedCharacter) {
  const uint64_t doc = open();
  // The string is a named local because w() returns a pointer into it; a temporary would be gone
  // before the record is added.
  const std::u16string text = u16("xyz");
  const ANNOINSERTTEXT48 ins = insertText(1, pos(0, 3), w(text));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_INSERTTEXT, &ins));
  const ANNOLISTRECORD v = pointValue(2, pos(0, 3, ANPOS_INSERTED, 1), 7);
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_POINTVALUE, &v));
  const ChainEntry e = only(doc, ANTYPE_POINTVALUE);
  EXPECT_TRUE(samePos(pos(0, 3, ANPOS_INSERTED, 1), e.anno.list.start));
  EXPECT_TRUE(samePos(pos(0, 3, ANPOS_INSERTED, 2), e.anno.list.end)) << posText(e.anno.list.end);
  EXPECT_EQ(7u, e.anno.list.data.value);
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(PlacementTypesTest, InsertedTextIsInternedAndAnnouncedWithItsText) {
  const uint64_t doc = open();
  const std::u16string text = u16("abc");
  std::string announced;
  // The text is turned into a std::string inside the callback, so the check does not rely on the
  // recorded pointer staying valid later. The cast suits insert text records only, so no other
  // type may be added while this hook is set.
  rec_.hook = [&](const CallbackCall& c) {
    announced = u8(static_cast<const nuk::WString*>(c.anno.list.data.text)->chars());
  };
  const ANNOINSERTTEXT48 ins = insertText(1, pos(2, 8), w(text));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_INSERTTEXT, &ins));
  const ChainEntry e = only(doc, ANTYPE_INSERTTEXT);
  const auto* stored = static_cast<const nuk::WString*>(e.anno.list.data.text);
  ASSERT_NE(nullptr, stored);
  EXPECT_EQ("abc", u8(stored->chars()));
  // Conversion marks its own copy of the text with this flag. In the stored entry it must be
  // clear, because the text now belongs to the text store, which counts one use for the one entry.
  EXPECT_EQ(0u, e.anno.list.flags & kTempTextFlag);
  EXPECT_EQ("abc", announced);
  RecordView rec(doc);
  EXPECT_EQ(1u, rec->textStore->useCount(*stored));
}

struct InsertionCase {
  uint16_t type;
  const char* name;
};

class InsertionInSpanTest : public PlacementTypesTest,
                            public ::testing::WithParamInterface<InsertionCase> {};

// The span covers 8 to 12 and the insertion is given at 10, so it must land on 8. The span has to
// be added first: in the opposite order the mark stays and the span is cut there.
TEST_P(InsertionInSpanTest, MovesToTheStartOfTheSpan) {
  const uint64_t doc = open();
  const ANNOSPAN48 s = span(1, pos(2, 8), pos(2, 12));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &s));
  const std::u16string text = u16("ins");
  const ANNOINSERTTEXT48 ins = insertText(2, pos(2, 10), w(text));
  const ANNOPOSITION32 mark = position32(2, pos(2, 10));
  if (GetParam().type == ANTYPE_INSERTTEXT)
    ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_INSERTTEXT, &ins));
  else
    ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_INSERTMARK, &mark));
  const ChainEntry e = only(doc, GetParam().type);
  EXPECT_EQ(2u, e.anno.list.start.itemId);
  EXPECT_EQ(8u, e.anno.list.start.charId) << posText(e.anno.list.start);
  EXPECT_EQ("", checkDocList(doc));
}

// The name field becomes the test's suffix, so it may hold only characters that gtest accepts in
// test names.
INSTANTIATE_TEST_SUITE_P(Types, InsertionInSpanTest,
                         ::testing::Values(InsertionCase{ANTYPE_INSERTTEXT, "text"},
                                           InsertionCase{ANTYPE_INSERTMARK, "mark"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlacementTypesTest, InsertionInsideAPointSpanMovesToItsStart) {
  const uint64_t doc = open();
  // A span over the object leaves a type-7 entry at (1, whole).
  const ANNOSPAN48 s = span(1, pos(0, 0), pos(2, 12));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &s));
  // The type-7 entry starts at the very position given here, so the expected start is again (1,
  // whole).
  const ANNOPOSITION32 mark = position32(2, pos(1, ANPOS_NONE));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_INSERTMARK, &mark));
  const ChainEntry e = only(doc, ANTYPE_INSERTMARK);
  EXPECT_EQ(1u, e.anno.list.start.itemId);
  EXPECT_EQ(ANPOS_NONE, e.anno.list.start.charId);
}

// The span ends at 10 and the mark is at 11, so no move applies. The mark still covers one
// position, 11 to 12.
TEST_F(PlacementTypesTest, InsertionOutsideSpansStaysWhereItWasGiven) {
  const uint64_t doc = open();
  const ANNOSPAN48 s = span(1, pos(2, 8), pos(2, 10));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &s));
  const ANNOPOSITION32 mark = position32(2, pos(2, 11));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_INSERTMARK, &mark));
  const ChainEntry e = only(doc, ANTYPE_INSERTMARK);
  EXPECT_TRUE(samePos(pos(2, 11), e.anno.list.start));
  EXPECT_TRUE(samePos(pos(2, 12), e.anno.list.end));
}

// Conversion accepts both records, turning a null text into an empty one. The refusal comes from
// placement, after a serial has been taken, so serials can have gaps.
TEST_F(PlacementTypesTest, EmptyAndNullInsertedTextsAreRefused) {
  const uint64_t doc = open();
  const std::u16string empty = u16("");
  const ANNOINSERTTEXT48 withEmpty = insertText(1, pos(0, 2), w(empty));
  const ANNOINSERTTEXT48 withNull = insertText(1, pos(0, 2), nullptr);
  EXPECT_EQ(ANERR_FAILED, AN(ANAddAnno(doc, ANTYPE_INSERTTEXT, &withEmpty)));
  EXPECT_EQ(ANERR_FAILED, AN(ANAddAnno(doc, ANTYPE_INSERTTEXT, &withNull)));
  EXPECT_TRUE(listChain(doc).empty());
  EXPECT_TRUE(rec_.calls.empty());
  EXPECT_EQ(2u, serialCounter(doc));  // placement ran and counted both
}

TEST_F(PlacementTypesTest, AreaHighlightMakesNoCallbackTextHighlightOne) {
  const uint64_t doc = open();
  const ANNOAREARECORD area = areaHilite(1, 3);
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_AREAHILITE, &area));
  EXPECT_TRUE(rec_.calls.empty());
  EXPECT_TRUE(listChain(doc).empty());
  {
    // The inner scope unpins the record before the next ANAddAnno, which may expect it unlocked.
    RecordView rec(doc);
    ASSERT_EQ(1, rec->areaList->size());
    const VTRANNOTYPES* stored = rec->areaList->get(0);
    EXPECT_EQ(ANTYPE_AREAHILITE, stored->area.areaType);
    EXPECT_EQ(3u, stored->area.page);
    EXPECT_EQ(1u, stored->area.serial);
  }
  const ANNOLISTRECORD h = hilite(2, pos(0, 0), pos(0, 4));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_HILITE, &h));
  ASSERT_EQ(1u, rec_.calls.size());
  // The area highlight took serial 1 without a callback, so the first announced record carries
  // serial 2.
  EXPECT_EQ(2u, rec_.calls[0].anno.list.serial);
}

TEST_F(PlacementTypesTest, StampKeepsItsOwnCopyOfTheName) {
  const uint64_t doc = open();
  char name[] = "approved";
  const ANNOAREARECORD st = stamp(1, name);
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_STAMP, &st));
  // The new name has eight characters like the old one, so it fits the nine-byte array. The stored
  // name must not follow this change.
  std::strcpy(name, "changed!");
  RecordView rec(doc);
  ASSERT_EQ(1, rec->areaList->size());
  const VTRANNOTYPES* stored = rec->areaList->get(0);
  ASSERT_NE(nullptr, stored->area.ext.stampName);
  EXPECT_NE(name, stored->area.ext.stampName);
  EXPECT_STREQ("approved", stored->area.ext.stampName);
  EXPECT_TRUE(rec_.calls.empty());
}

// Area types fail without area list; the stamp name (and a highlight's
// record) must not leak on that path.
TEST_F(PlacementTypesTest, AreaPlacementWithoutAreaListFailsWithoutLeaking) {
  const uint64_t doc = open();
  AreaAnnoList* saved = nullptr;
  {
    RecordView rec(doc);
    saved = rec->areaList;
    // The list is only detached, not freed; the saved pointer is what keeps it reachable until it
    // is put back.
    rec->areaList = nullptr;
  }
  const ANNOAREARECORD st = stamp(1, "draft");
  const ANNOAREARECORD area = areaHilite(2, 1);
  EXPECT_EQ(ANERR_FAILED, AN(ANAddAnno(doc, ANTYPE_STAMP, &st)));
  EXPECT_EQ(ANERR_FAILED, AN(ANAddAnno(doc, ANTYPE_AREAHILITE, &area)));
  {
    RecordView rec(doc);
    // Put back before areaCount runs, since that dereferences the pointer. The zero count then
    // shows that neither failed add reached the list.
    rec->areaList = saved;
  }
  EXPECT_EQ(0, areaCount(doc));
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(PlacementTypesTest, UnknownTypeStoresNothingButCallsBackAndCounts) {
  const uint64_t doc = open();
  for (uint16_t type : {uint16_t{0}, uint16_t{12}}) {
    VTRANNOTYPES r{};
    r.list.start = pos(0, 1);
    r.list.end = pos(0, 2);
    // Calling placeAnno directly skips the conversion step, which would refuse a type it does not
    // know.
    EXPECT_EQ(ANERR_OK, AN(placeAnno(doc, type, &r, 0)));
  }
  VTRANNOTYPES piece{};
  // The piece flag suppresses the callback but not the serial: three placements leave the counter
  // at 3 with two recorded calls.
  EXPECT_EQ(ANERR_OK, AN(placeAnno(doc, 12, &piece, kPlacePiece)));
  EXPECT_TRUE(listChain(doc).empty());
  EXPECT_EQ(3u, serialCounter(doc));
  ASSERT_EQ(2u, rec_.calls.size());
  EXPECT_EQ(0u, rec_.calls[0].argument);
  EXPECT_EQ(12u, rec_.calls[1].argument);
}

TEST_F(PlacementTypesTest, DocumentWithoutRecordGivesTheLookupCodeAndFreesTheText) {
  const uint64_t doc = openRawFixture(kDoc);
  const std::u16string text = u16("lost?");
  const ANNOINSERTTEXT48 ins = insertText(1, pos(0, 1), w(text));
  VTRANNOTYPES r{};
  ASSERT_EQ(ANERR_OK, convertAnnoRecord(ANTYPE_INSERTTEXT, &ins, &r));
  // The temporary text in r is not released here: placeAnno takes it over and has to free it even
  // when the document has no record.
  EXPECT_EQ(ANERR_FAILED, AN(placeAnno(doc, ANTYPE_INSERTTEXT, &r, 0)));
  EXPECT_EQ(ANERR_FAILED, AN(ANAddAnno(doc, ANTYPE_INSERTTEXT, &ins)));
  const ANNOAREARECORD st = stamp(1, "draft");
  EXPECT_EQ(ANERR_FAILED, AN(ANAddAnno(doc, ANTYPE_STAMP, &st)));
}

TEST_F(PlacementTypesTest, FailingListBlockGives13AndNoCallback) {
  const uint64_t doc = open();
  const ANNOLISTRECORD h = hilite(1, pos(0, 0), pos(0, 3));
  // Set after the document is open, so the fault hits the add and not the opening. It fires once,
  // which is why the second add below succeeds without a reset.
  EngineFailAlloc(1);
  EXPECT_EQ(ANERR_ALLOCFAILED, AN(ANAddAnno(doc, ANTYPE_HILITE, &h)));
  EXPECT_EQ(1u, EngineFaultsFired());
  EXPECT_TRUE(rec_.calls.empty());
  EXPECT_TRUE(listChain(doc).empty());
  EXPECT_EQ(ANERR_OK, AN(ANAddAnno(doc, ANTYPE_HILITE, &h)));
  EXPECT_EQ(1u, rec_.calls.size());
}

TEST_F(PlacementTypesTest, FailingListBlockFreesTheTemporaryText) {
  const uint64_t doc = open();
  const std::u16string text = u16("temporary");
  const ANNOINSERTTEXT48 ins = insertText(1, pos(0, 1), w(text));
  EngineFailAlloc(1);
  EXPECT_EQ(ANERR_ALLOCFAILED, AN(ANAddAnno(doc, ANTYPE_INSERTTEXT, &ins)));
  EXPECT_TRUE(rec_.calls.empty());
  RecordView rec(doc);
  // The lookup goes by content, through a newly built string. Zero uses means the failed add left
  // no reference to this text in the store.
  EXPECT_EQ(0u, rec->textStore->useCount(nuk::WString(w(text))));
}

TEST_F(PlacementTypesTest, FailedGrowthKeepsTheEntryButMakesNoCallback) {
  const uint64_t doc = open();
  for (uint32_t i = 0; i < 8; ++i) {
    // The remainder keeps the positions inside item 2: starts run 7 to 12 for i = 0 to 5, then 7
    // and 8 again for i = 6 and 7.
    const ANNOLISTRECORD h = hilite(i, pos(2, 7 + i % 6), pos(2, 8 + i % 6));
    ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_HILITE, &h));
  }
  const ANNOLISTRECORD ninth = hilite(9, pos(2, 12), pos(2, 13));
  EngineFailRealloc(1);
  EXPECT_EQ(ANERR_ALLOCFAILED, AN(ANAddAnno(doc, ANTYPE_HILITE, &ninth)));
  // The ninth entry is stored before the growth that fails, so the chain holds nine entries for
  // eight callbacks. An ANERR_ALLOCFAILED result therefore does not prove that the list is
  // unchanged.
  EXPECT_EQ(9u, listChain(doc).size());
  EXPECT_EQ(8u, rec_.calls.size());
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(PlacementTypesTest, EveryAddRaisesTheSerialCounter) {
  const uint64_t doc = open();
  const ANNOLISTRECORD h = hilite(1, pos(0, 0), pos(0, 3));
  const ANNOLISTRECORD v = pointValue(2, pos(0, 4), 1);
  const ANNOAREARECORD area = areaHilite(3, 1);
  uint32_t before = serialCounter(doc);
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_HILITE, &h));
  EXPECT_EQ(before + 1, serialCounter(doc));
  before = serialCounter(doc);
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_POINTVALUE, &v));
  EXPECT_EQ(before + 1, serialCounter(doc));
  before = serialCounter(doc);
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_AREAHILITE, &area));
  EXPECT_EQ(before + 1, serialCounter(doc));
  const std::vector<ChainEntry> chain = listChain(doc);
  // Three adds, but two chain entries: the area record took serial 3 and went to the area list.
  ASSERT_EQ(2u, chain.size());
  EXPECT_EQ(1u, chain[0].anno.list.serial);
  EXPECT_EQ(2u, chain[1].anno.list.serial);
}

}  // namespace
}  // namespace anno_test
