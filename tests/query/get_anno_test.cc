// ANGetAnno: list slots first, area records after them; suppression hides
// the list; everything else answers 0.
#include <gtest/gtest.h>

#include "add/add_test_support.h"

namespace anno_test {
namespace {

// Reads annotations back by index and checks which record each index gives. openFive() stores list
// and area annotations in mixed order; the tests then walk the indices, where the list entries
// come first and the area records follow. Suppressing the list moves the area records down to
// index 0, so an index is only meaningful for the current suppression state. An answer of 2 means
// a record was copied, and 0 means there was none.
class GetAnnoTest : public AnnoTest {
 protected:
  // Three list entries (slots 0-2 in adding order) and two area records.
  uint64_t openFive() {
    const uint64_t doc = openText("abcdefghijklmnop\n");
    const ANNOLISTRECORD h = hilite(11, pos(0, 6), pos(0, 9));
    const ANNOLISTRECORD v = pointValue(12, pos(0, 1), 5);
    const ANNOSPAN48 s = span(13, pos(0, 12), pos(0, 14));
    const ANNOAREARECORD area = areaHilite(21, 2);
    const ANNOAREARECORD st = stamp(22, "ok");
    // List and area annotations are added in turn, so the index order cannot simply be the order
    // of adding. Serials count across both kinds: the point value, added third, gets 3 and the
    // stamp gets 4.
    EXPECT_AN_OK(ANAddAnno(doc, ANTYPE_HILITE, &h));
    EXPECT_AN_OK(ANAddAnno(doc, ANTYPE_AREAHILITE, &area));
    EXPECT_AN_OK(ANAddAnno(doc, ANTYPE_POINTVALUE, &v));
    EXPECT_AN_OK(ANAddAnno(doc, ANTYPE_STAMP, &st));
    EXPECT_AN_OK(ANAddAnno(doc, ANTYPE_SPAN, &s));
    return doc;
  }
};

TEST_F(GetAnnoTest, ListSlotsComeFirstThenAreaRecords) {
  const uint64_t doc = openFive();
  // The list part follows slots, not text positions. By position, id 12 at character 1 would come
  // before id 11 at character 6.
  const struct {
    uint16_t type;
    uint32_t id;
  } want[] = {{ANTYPE_HILITE, 11},
              {ANTYPE_POINTVALUE, 12},
              {ANTYPE_SPAN, 13},
              {ANTYPE_AREAHILITE, 21},
              {ANTYPE_STAMP, 22}};
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE("index " + std::to_string(i));
    // Cleared for each index, so a call that writes nothing cannot pass on the previous record.
    ANNOGETRECORD out{};
    ASSERT_EQ(2u, AN(ANGetAnno(doc, i, &out)));
    EXPECT_EQ(want[i].type, out.type);
    EXPECT_EQ(want[i].id, out.anno.head.annoId);
  }
  ANNOGETRECORD out{};
  EXPECT_EQ(0u, AN(ANGetAnno(doc, 5, &out)));
  // The largest index must be out of range too and must not wrap round to a valid record.
  EXPECT_EQ(0u, AN(ANGetAnno(doc, 0xFFFFFFFFu, &out)));
}

TEST_F(GetAnnoTest, CopiesTheWholeStoredRecord) {
  const uint64_t doc = openFive();
  ANNOGETRECORD out{};
  ASSERT_EQ(2u, AN(ANGetAnno(doc, 1, &out)));
  EXPECT_TRUE(samePos(pos(0, 1), out.anno.list.start));
  // Only position 1 was given for the point value; the stored record covers one character, from 1
  // to 2.
  EXPECT_TRUE(samePos(pos(0, 2), out.anno.list.end));
  EXPECT_EQ(5u, out.anno.list.data.value);
  EXPECT_EQ(3u, out.anno.list.serial);
  // Index 4 is past the three list slots, so it is the second area record.
  ASSERT_EQ(2u, AN(ANGetAnno(doc, 4, &out)));
  EXPECT_STREQ("ok", out.anno.area.ext.stampName);
  EXPECT_EQ(4u, out.anno.area.serial);
}

TEST_F(GetAnnoTest, SuppressionHidesTheListButNotTheAreas) {
  const uint64_t doc = openFive();
  ASSERT_AN_OK(ANSuppressAnnos(doc, 1));
  ANNOGETRECORD out{};
  ASSERT_EQ(2u, AN(ANGetAnno(doc, 0, &out)));
  // With the list hidden, the area record that was at index 3 answers at 0, and index 2 is already
  // past the end.
  EXPECT_EQ(ANTYPE_AREAHILITE, out.type);
  ASSERT_EQ(2u, AN(ANGetAnno(doc, 1, &out)));
  EXPECT_EQ(ANTYPE_STAMP, out.type);
  EXPECT_EQ(0u, AN(ANGetAnno(doc, 2, &out)));
  // Suppression is reversible: the entries were only hidden, and the first one is back at index 0.
  ASSERT_AN_OK(ANSuppressAnnos(doc, 0));
  ASSERT_EQ(2u, AN(ANGetAnno(doc, 0, &out)));
  EXPECT_EQ(ANTYPE_HILITE, out.type);
}

TEST_F(GetAnnoTest, AreaRecordsAloneStartAtIndexZero) {
  const uint64_t doc = openText("abc\n");
  const ANNOAREARECORD area = areaHilite(21, 2);
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_AREAHILITE, &area));
  ANNOGETRECORD out{};
  // No list entries exist here, so nothing shifts the area records.
  ASSERT_EQ(2u, AN(ANGetAnno(doc, 0, &out)));
  EXPECT_EQ(ANTYPE_AREAHILITE, out.type);
  EXPECT_EQ(0u, AN(ANGetAnno(doc, 1, &out)));
}

TEST_F(GetAnnoTest, NothingWithoutRecordOrOutput) {
  const uint64_t doc = openFive();
  // The document and index are valid, so only the null output can cause the 0.
  EXPECT_EQ(0u, AN(ANGetAnno(doc, 0, nullptr)));
  ANNOGETRECORD out{};
  EXPECT_EQ(0u, AN(ANGetAnno(0, 0, &out)));
  // A document opened raw answers 0 like a null handle, with no separate error code.
  const uint64_t raw = openRawText("abc\n");
  EXPECT_EQ(0u, AN(ANGetAnno(raw, 0, &out)));
}

}  // namespace
}  // namespace anno_test
