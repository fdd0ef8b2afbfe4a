// Highlight style tables: the shared table's life cycle, both record
// forms, replacement, and the document's own table hiding the shared one.
#include <gtest/gtest.h>

#include "tables/style_table.h"
#include "util/testutil.h"

namespace {

// Exercises highlight styles stored by style id, in a shared table that several documents could
// use and in a document's own table. The helper builds a record whose size field says which of two
// forms it is, 28 bytes by default or 24 for the old one, and fills the other fields with
// recognisable values. The tests then add records, read them back and look at which fields
// survived. A shared table has to be created before styles are added or a document is opened with
// it, and the fixture releases it after the test.
VTRANNOHILITESTYLE81 style(uint32_t id, uint32_t textColor, uint32_t size = 28) {
  VTRANNOHILITESTYLE81 s{};
  s.size = size;
  s.styleId = id;
  s.flags = 0x1;
  s.textColor = textColor;
  s.charAttrMask = 0x7;
  s.auxValue = 9;
  return s;
}

class StyleTest : public anno_test::AnnoTest {
 protected:
  // Also runs when the test left shared null, which is accepted; what the function refuses is a
  // null address of the pointer.
  void TearDown() override {
    EXPECT_AN_OK(ANDeInitGlobalHiliteStyles(&shared));
    AnnoTest::TearDown();
  }
  HighlightStyleTable* shared = nullptr;
};

TEST_F(StyleTest, SharedTableLifeCycle) {
  EXPECT_EQ(ANERR_BADPARAM, AN(ANInitGlobalHiliteStyles(nullptr)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANDeInitGlobalHiliteStyles(nullptr)));
  ASSERT_AN_OK(ANInitGlobalHiliteStyles(&shared));
  ASSERT_NE(nullptr, shared);
  EXPECT_EQ(0u, shared->size());
  const VTRANNOHILITESTYLE81 s = style(3, 0xFF);
  ASSERT_AN_OK(ANAddGlobalHiliteStyle(shared, &s));
  EXPECT_AN_OK(ANDeInitGlobalHiliteStyles(&shared));
  EXPECT_EQ(nullptr, shared);
  EXPECT_AN_OK(ANDeInitGlobalHiliteStyles(&shared)) << "already null";
}

TEST_F(StyleTest, OldFormIsWidened) {
  ASSERT_AN_OK(ANInitGlobalHiliteStyles(&shared));
  // The helper still writes a mask of 0x7 and an auxValue of 9 into this record. Neither may come
  // back: the widened style reads 0xDFFF and 0.
  VTRANNOHILITESTYLE81 old = style(4, 0x112233, 24);
  old.charAttrs = 0x5;
  ASSERT_AN_OK(ANAddGlobalHiliteStyle(shared, &old));
  VTRANNOHILITESTYLE81 out{};
  // Asking with size 24 still yields a record marked 28, so the caller has to provide room for the
  // wide form.
  out.size = 24;
  ASSERT_AN_OK(ANGetGlobalHiliteStyle(shared, 4, &out));
  EXPECT_EQ(28u, out.size);
  EXPECT_EQ(0x5u, out.charAttrs);
  EXPECT_EQ(0xDFFFu, out.charAttrMask);
  EXPECT_EQ(0x112233u, out.textColor);
  EXPECT_EQ(0u, out.auxValue) << "the old form has no auxValue";
}

TEST_F(StyleTest, RefusedSizesAndArguments) {
  ASSERT_AN_OK(ANInitGlobalHiliteStyles(&shared));
  // The size is matched exactly, not taken as a minimum: 27 lies between the accepted 24 and 28
  // and is refused, and so is the larger 32.
  for (uint32_t size : {20u, 32u, 0u, 27u}) {
    const VTRANNOHILITESTYLE81 s = style(5, 1, size);
    EXPECT_EQ(ANERR_BADPARAM, AN(ANAddGlobalHiliteStyle(shared, &s))) << size;
  }
  EXPECT_EQ(0u, shared->size());
  const VTRANNOHILITESTYLE81 s = style(5, 1);
  EXPECT_EQ(ANERR_BADPARAM, AN(ANAddGlobalHiliteStyle(nullptr, &s)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANAddGlobalHiliteStyle(shared, nullptr)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANGetGlobalHiliteStyle(nullptr, 5, nullptr)));
  // With a usable table the missing id decides the answer, even though the output pointer is null.
  EXPECT_EQ(ANERR_NOTFOUND, AN(ANGetGlobalHiliteStyle(shared, 5, nullptr)));
}

TEST_F(StyleTest, SecondStyleOfAnIdReplacesTheFirst) {
  ASSERT_AN_OK(ANInitGlobalHiliteStyles(&shared));
  const VTRANNOHILITESTYLE81 a = style(7, 0xAA);
  const VTRANNOHILITESTYLE81 b = style(7, 0xBB);
  ASSERT_AN_OK(ANAddGlobalHiliteStyle(shared, &a));
  ASSERT_AN_OK(ANAddGlobalHiliteStyle(shared, &b));
  EXPECT_EQ(1u, shared->size());
  VTRANNOHILITESTYLE81 out{};
  ASSERT_AN_OK(ANGetGlobalHiliteStyle(shared, 7, &out));
  EXPECT_EQ(0xBBu, out.textColor);
  EXPECT_EQ(9u, out.auxValue);
}

TEST_F(StyleTest, DocumentStylesHideSharedOnes) {
  ASSERT_AN_OK(ANInitGlobalHiliteStyles(&shared));
  const VTRANNOHILITESTYLE81 sharedStyle = style(7, 0x01);
  const VTRANNOHILITESTYLE81 onlyShared = style(8, 0x02);
  ASSERT_AN_OK(ANAddGlobalHiliteStyle(shared, &sharedStyle));
  ASSERT_AN_OK(ANAddGlobalHiliteStyle(shared, &onlyShared));
  const uint64_t doc = openText("x\n", shared);
  const VTRANNOHILITESTYLE81 own = style(7, 0x03);
  ASSERT_AN_OK(ANAddHiliteStyle(doc, &own));
  VTRANNOHILITESTYLE81 out{};
  // The result is a found flag, 1 or 0, not an error code. Id 7 is in both tables and gives the
  // document's 0x03, id 8 falls through to the shared 0x02, and id 9 is in neither.
  EXPECT_EQ(1u, AN(ANGetHiliteStyle(doc, 7, &out)));
  EXPECT_EQ(0x03u, out.textColor);
  EXPECT_EQ(1u, AN(ANGetHiliteStyle(doc, 8, &out)));
  EXPECT_EQ(0x02u, out.textColor);
  // A null output only asks whether the style exists.
  EXPECT_EQ(1u, AN(ANGetHiliteStyle(doc, 8, nullptr)));
  EXPECT_EQ(0u, AN(ANGetHiliteStyle(doc, 9, nullptr)));
  const uint64_t raw = openRawText("y\n");
  EXPECT_EQ(0u, AN(ANGetHiliteStyle(raw, 7, nullptr)));
  EXPECT_EQ(ANERR_FAILED, AN(ANAddHiliteStyle(raw, &own)));
  const uint64_t alone = openText("z\n");
  EXPECT_EQ(0u, AN(ANGetHiliteStyle(alone, 8, nullptr))) << "no shared table";
}

TEST_F(StyleTest, TableKeepsStylesAcrossGrowth) {
  ASSERT_AN_OK(ANInitGlobalHiliteStyles(&shared));
  for (uint32_t id = 1; id <= 40; ++id) {
    // The colour is derived from the id, 120 for id 40, so an entry mixed up while the table grew
    // would show in the second loop.
    const VTRANNOHILITESTYLE81 s = style(id, id * 3);
    ASSERT_AN_OK(ANAddGlobalHiliteStyle(shared, &s));
  }
  EXPECT_EQ(128u, shared->bucketCount());
  for (uint32_t id = 1; id <= 40; ++id) {
    VTRANNOHILITESTYLE81 out{};
    ASSERT_AN_OK(ANGetGlobalHiliteStyle(shared, id, &out));
    EXPECT_EQ(id * 3, out.textColor);
  }
}

}  // namespace
