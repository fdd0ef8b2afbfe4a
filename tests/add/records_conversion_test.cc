// Conversion of the public record forms into the stored record: every
// accepted (type, size) form, the refused ones, and what each form fills.
#include <gtest/gtest.h>

#include <cstring>

#include "add/records.h"
#include "anno/nuk/string.h"
#include "store/anno_list.h"
#include "util/testutil.h"

using anno::ANNOLISTENTRY;
using anno::convertAnnoRecord;
using anno::kStoredListBytes;
using anno::kTempTextFlag;
using anno::recordOf;
using anno::releaseAnnoRecordTemps;
using anno::storedAnno;

namespace {

using anno_test::pos;

// Checks convertAnnoRecord without opening a document. A test fills a public form, whose size in
// the first four bytes selects the layout together with the type, converts it and inspects the
// stored record. Insert texts and stamp names are copied on the way, so a successful conversion is
// followed by releaseAnnoRecordTemps with the same type wherever such a copy may exist. In this
// case type, expected is a return code in the first table test and a stored size in StoredSizes.
struct FormCase {
  uint16_t type;
  uint32_t size;
  uint32_t expected;
};

TEST(RecordForms, AcceptsExactlyTheListedSizes) {
  const FormCase accepted[] = {
      {1, 80, 0}, {1, 72, 0}, {1, 60, 0}, {1, 48, 0},  {2, 72, 0},  {2, 64, 0},  {2, 32, 0},
      {4, 72, 0}, {4, 64, 0}, {3, 48, 0}, {3, 44, 0},  {3, 40, 0},  {5, 48, 0},  {6, 32, 0},
      {6, 28, 0}, {7, 32, 0}, {7, 28, 0}, {8, 152, 0}, {8, 144, 0}, {9, 112, 0},
  };
  // Size and type are judged together: 64 is valid for types 2 and 4 but refused for 1, 3 and 6,
  // and 144 is valid for type 8 but not for 9. A stored size is not automatically an input size
  // either, since type 3 is stored with 64 bytes.
  const FormCase refused[] = {
      {1, 76, 15}, {1, 64, 15},  {2, 48, 15},  {4, 32, 15},  {3, 64, 15},  {5, 72, 15},
      {5, 32, 15}, {6, 64, 15},  {7, 40, 15},  {8, 160, 15}, {9, 152, 15}, {9, 144, 15},
      {0, 80, 15}, {10, 80, 15}, {10, 32, 15}, {1, 0, 15},
  };
  for (const FormCase* list : {accepted, refused}) {
    // The loop variable is a plain pointer and has lost the array length, so the length is picked
    // by comparing addresses.
    const size_t n = list == accepted ? std::size(accepted) : std::size(refused);
    for (size_t i = 0; i < n; ++i) {
      const FormCase& c = list[i];
      // As large as the biggest size in the tables, so a form read at its stated size stays inside
      // the buffer.
      unsigned char in[160] = {};
      std::memcpy(in, &c.size, 4);
      VTRANNOTYPES out;
      // The output starts as garbage, so the conversion cannot depend on a zeroed record.
      std::memset(&out, 0xAB, sizeof out);
      const uint32_t rc = convertAnnoRecord(c.type, in, &out);
      EXPECT_EQ(c.expected, rc) << c.type << "/" << c.size;
      if (rc == ANERR_OK) releaseAnnoRecordTemps(&out, c.type);
    }
  }
  VTRANNOTYPES out;
  EXPECT_EQ(ANERR_BADPARAM, convertAnnoRecord(1, nullptr, &out));
}

// A list slot keeps only the front of the record and its serial: every
// list form, its bytes all set, converts to a record with nothing in
// between, which the slot's form gives back byte for byte.
TEST(RecordForms, ListSlotsKeepEveryByteAFormFills) {
  const FormCase forms[] = {{1, 80, 0}, {1, 72, 0}, {1, 60, 0}, {1, 48, 0}, {2, 72, 0}, {2, 64, 0},
                            {2, 32, 0}, {4, 72, 0}, {4, 64, 0}, {3, 48, 0}, {3, 44, 0}, {3, 40, 0},
                            {5, 48, 0}, {6, 32, 0}, {6, 28, 0}, {7, 32, 0}, {7, 28, 0}};
  static const uint16_t kText[] = {'a', 'b', 0};
  for (const FormCase& c : forms) {
    unsigned char in[160];
    // A non-zero fill makes a dropped byte visible in the round trip. The size is then
    // overwritten, because it selects the form.
    std::memset(in, 0x5A, sizeof in);
    std::memcpy(in, &c.size, 4);
    if (c.type == ANTYPE_INSERTTEXT) {
      const uint16_t* text = kText;
      // The text pointer must be real, as conversion copies the characters behind it; the fill
      // pattern would be dereferenced as an address.
      std::memcpy(in + offsetof(ANNOINSERTTEXT48, text), &text, sizeof text);
    }
    VTRANNOTYPES out;
    ASSERT_EQ(0u, convertAnnoRecord(c.type, in, &out)) << c.type << "/" << c.size;
    // Set by hand because serials are given out at placement, not by conversion. The four
    // different bytes would show a shifted or shortened copy.
    out.list.serial = 0x01020304u;
    const unsigned char* bytes = out.bytes;
    for (size_t i = kStoredListBytes; i < offsetof(ANNOLISTRECORD, serial); ++i)
      EXPECT_EQ(0, bytes[i]) << c.type << "/" << c.size << " byte " << i;
    const VTRANNOTYPES back = recordOf(storedAnno(out));
    // Compares the whole union, including bytes that no list form uses, so conversion must write
    // those too; out itself was left uninitialised.
    EXPECT_EQ(0, std::memcmp(&back, &out, sizeof out)) << c.type << "/" << c.size;
    // For an insert text, back holds the same text pointer as out, so only one of the two may be
    // released.
    releaseAnnoRecordTemps(&out, c.type);
  }
  // The slot's size, which a large list multiplies.
  EXPECT_LE(sizeof(ANNOLISTENTRY), 104u);
}

TEST(RecordForms, StoredSizes) {
  // The third number is the size after conversion. The short list forms grow to one stored size
  // per type, such as 48 to 80 for type 1, while the area forms keep their own: 144 stays 144 and
  // 152 stays 152.
  const FormCase cases[] = {{1, 48, 80}, {2, 32, 72}, {4, 64, 72},   {3, 40, 64},   {5, 48, 72},
                            {6, 28, 64}, {7, 32, 64}, {8, 144, 144}, {8, 152, 152}, {9, 112, 112}};
  for (const FormCase& c : cases) {
    unsigned char in[160] = {};
    std::memcpy(in, &c.size, 4);
    VTRANNOTYPES out;
    ASSERT_EQ(0u, convertAnnoRecord(c.type, in, &out));
    EXPECT_EQ(c.expected, out.head.size) << c.type << "/" << c.size;
    if (c.type >= 8) {
      EXPECT_EQ(c.type, out.area.areaType);
    }
    releaseAnnoRecordTemps(&out, c.type);
  }
}

TEST(RecordForms, PointValue32TakesTheItemId) {
  ANNOPOINTVALUE32 in{};
  in.size = 32;
  in.annoId = 9;
  in.itemId = 7;
  in.eventMask = 3;
  in.value = 0x1122334455667788ull;
  VTRANNOTYPES out;
  ASSERT_EQ(0u, convertAnnoRecord(2, &in, &out));
  // This form has no full position, so item 7 becomes (7, 0) for both start and end. Conversion
  // leaves a point empty; placement later moves the end one position on.
  const ANNOPOS expected = pos(7, 0);
  EXPECT_EQ(0, std::memcmp(&expected, &out.list.start, sizeof expected));
  EXPECT_EQ(0, std::memcmp(&expected, &out.list.end, sizeof expected));
  EXPECT_EQ(9u, out.list.annoId);
  EXPECT_EQ(3u, out.list.eventMask);
  EXPECT_EQ(0x1122334455667788ull, out.list.data.value);
}

TEST(RecordForms, Span40HasNoUserDataAndMarksItsReservedWord) {
  ANNOSPAN40 in{};
  in.size = 40;
  in.start = pos(1, 2);
  in.end = pos(1, 9);
  VTRANNOTYPES out;
  ASSERT_EQ(0u, convertAnnoRecord(3, &in, &out));
  EXPECT_EQ(64u, out.list.size);
  // The 40-byte form has no such field and out is uninitialised, so the zero must be written by
  // the conversion.
  EXPECT_EQ(0u, out.list.userData);
  EXPECT_EQ(0xFFFFFFFFu, out.list.reserved60);
  EXPECT_EQ(9u, out.list.end.charId);
}

TEST(RecordForms, Span44WidensItsUserData) {
  ANNOSPAN44 in{};
  in.size = 44;
  // The top bit is set to tell widening from sign extension: the result must be
  // 0x00000000FFFFFFF0, not 0xFFFFFFFFFFFFFFF0.
  in.userData = 0xFFFFFFF0u;
  VTRANNOTYPES out;
  ASSERT_EQ(0u, convertAnnoRecord(3, &in, &out));
  EXPECT_EQ(0xFFFFFFF0ull, out.list.userData);
}

TEST(RecordForms, Hilite72KeepsFlagsAndReservedWord) {
  VTRANNOTYPES in{};
  in.list.size = 72;
  in.list.flags = 0x1234;
  in.list.reserved60 = 0x5678;
  // Wider than 32 bits, so a shortened copy would fail the check below.
  in.list.userData = 0xABCDEF0123ull;
  in.list.data.hilite.display = 0x40001002;
  in.list.data.hilite.anchorId = 77;  // beyond the form: not read
  VTRANNOTYPES out;
  ASSERT_EQ(0u, convertAnnoRecord(1, &in, &out));
  EXPECT_EQ(80u, out.list.size);
  EXPECT_EQ(0x1234u, out.list.flags);
  EXPECT_EQ(0x5678u, out.list.reserved60);
  EXPECT_EQ(0xABCDEF0123ull, out.list.userData);
  EXPECT_EQ(0x40001002u, out.list.data.hilite.display);
  EXPECT_EQ(0u, out.list.data.hilite.anchorId);
  EXPECT_EQ(nullptr, out.list.data.hilite.label);
}

TEST(RecordForms, Hilite60And48MoveTheirFields) {
  ANNOHILITE60 h60{};
  h60.size = 60;
  h60.eventMask = 5;
  h60.userData = 0x99;
  h60.display = 0x80000000u;
  VTRANNOTYPES out;
  ASSERT_EQ(0u, convertAnnoRecord(1, &h60, &out));
  EXPECT_EQ(5u, out.list.eventMask);
  EXPECT_EQ(0x99u, out.list.userData);
  EXPECT_EQ(0x80000000u, out.list.data.hilite.display);
  EXPECT_EQ(0u, out.list.flags) << "the 60-byte form stores no flags";
  ANNOHILITE48 h48{};
  h48.size = 48;
  h48.eventMask = 6;
  h48.display = 0x21;
  // Reuses out from the 60-byte case on purpose or not, the effect is that the old user data 0x99
  // must be overwritten with zero, as the 48-byte form has none.
  ASSERT_EQ(0u, convertAnnoRecord(1, &h48, &out));
  EXPECT_EQ(6u, out.list.eventMask);
  EXPECT_EQ(0x21u, out.list.data.hilite.display);
  EXPECT_EQ(0u, out.list.userData);
}

TEST(RecordForms, PointValue64AndPositions) {
  ANNOPOINTVALUE64 pv{};
  pv.size = 64;
  pv.start = pos(3, 4);
  pv.eventMask = 2;
  pv.userData = 0x77;
  pv.value = 42;
  VTRANNOTYPES out;
  ASSERT_EQ(0u, convertAnnoRecord(4, &pv, &out));
  // The form's end is not filled in; the stored end repeats the start, character 4.
  EXPECT_EQ(4u, out.list.end.charId);
  EXPECT_EQ(2u, out.list.eventMask);
  EXPECT_EQ(0x77u, out.list.userData);
  EXPECT_EQ(42u, out.list.data.value);
  ANNOPOSITION28 p28{};
  p28.size = 28;
  p28.start = pos(8, 1);
  p28.userData = 0xFFFFFFFFu;
  ASSERT_EQ(0u, convertAnnoRecord(7, &p28, &out));
  EXPECT_EQ(0xFFFFFFFFull, out.list.userData);
  EXPECT_EQ(8u, out.list.end.itemId);
  ANNOPOSITION32 p32{};
  p32.size = 32;
  // Needs 37 bits, which the 32-byte form can carry; the 28-byte form above holds 32 bits and is
  // zero-extended.
  p32.userData = 0x1234567890ull;
  ASSERT_EQ(0u, convertAnnoRecord(6, &p32, &out));
  EXPECT_EQ(0x1234567890ull, out.list.userData);
}

TEST(RecordForms, InsertTextMakesATemporaryCopy) {
  const std::u16string text = anno_test::u16("hello");
  ANNOINSERTTEXT48 in{};
  in.size = 48;
  in.start = pos(2, 3);
  in.userData = 11;
  in.text = reinterpret_cast<const uint16_t*>(text.c_str());
  VTRANNOTYPES out;
  ASSERT_EQ(0u, convertAnnoRecord(5, &in, &out));
  EXPECT_EQ(kTempTextFlag, out.list.flags);
  EXPECT_EQ(11u, out.list.userData);
  EXPECT_EQ(3u, out.list.end.charId);
  ASSERT_NE(nullptr, out.list.data.text);
  EXPECT_NE(static_cast<const void*>(in.text), out.list.data.text);
  EXPECT_EQ("hello", anno_test::u8(static_cast<const nuk::WString*>(out.list.data.text)->chars()));
  // Release clears the pointer and the flag as well as freeing the copy, so the record no longer
  // claims to own a text.
  releaseAnnoRecordTemps(&out, 5);
  EXPECT_EQ(nullptr, out.list.data.text);
  EXPECT_EQ(0u, out.list.flags);
  in.text = nullptr;
  ASSERT_EQ(0u, convertAnnoRecord(5, &in, &out));
  EXPECT_EQ(0, static_cast<const nuk::WString*>(out.list.data.text)->length())
      << "a null text is empty";
  // Even the empty text is an allocated string and has to be released.
  releaseAnnoRecordTemps(&out, 5);
}

// The 144-byte form drops flags, embedId and hasBorder although the input sets them, yet keeps
// borderRightWidth from the same group. Copying the input bytes straight across would therefore be
// wrong.
TEST(RecordForms, Area144CannotExpressARedaction) {
  VTRANNOTYPES in{};
  in.area.size = 144;
  in.area.annoId = 3;
  in.area.page = 2;
  in.area.units = ANUNITS_TWIPS;
  in.area.flags = 0x80000000u;
  in.area.areaData = 0x55;
  in.area.fill.backColor = 0xFF;
  in.area.ext.hilite.embedId = 9;
  in.area.ext.hilite.borderRightWidth = 20;
  in.area.ext.hilite.hasBorder = 1;
  VTRANNOTYPES out;
  ASSERT_EQ(0u, convertAnnoRecord(8, &in, &out));
  EXPECT_EQ(0u, out.area.flags);
  EXPECT_EQ(0u, out.area.ext.hilite.embedId);
  EXPECT_EQ(0u, out.area.ext.hilite.hasBorder);
  EXPECT_EQ(20u, out.area.ext.hilite.borderRightWidth);
  EXPECT_EQ(0x55u, out.area.areaData);
  EXPECT_EQ(0xFFu, out.area.fill.backColor);
  EXPECT_EQ(2u, out.area.page);
  EXPECT_EQ(3u, out.area.annoId);
  EXPECT_EQ(8u, out.area.areaType);
}

TEST(RecordForms, StampCopiesItsName) {
  VTRANNOTYPES in{};
  in.area.size = 112;
  char name[] = "approved";
  in.area.ext.stampName = name;
  VTRANNOTYPES out;
  ASSERT_EQ(0u, convertAnnoRecord(9, &in, &out));
  EXPECT_EQ(9u, out.area.areaType);
  ASSERT_NE(name, out.area.ext.stampName);
  EXPECT_STREQ("approved", out.area.ext.stampName);
  name[0] = 'X';
  EXPECT_STREQ("approved", out.area.ext.stampName);
  releaseAnnoRecordTemps(&out, 9);
  EXPECT_EQ(nullptr, out.area.ext.stampName);
  in.area.ext.stampName = nullptr;
  ASSERT_EQ(0u, convertAnnoRecord(9, &in, &out));
  // A null name stays null, unlike a null insert text, which becomes an empty string. Nothing was
  // allocated, so no release follows.
  EXPECT_EQ(nullptr, out.area.ext.stampName);
}

}  // namespace
