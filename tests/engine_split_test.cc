// Section limits of the reference engine's loaders: a section holds at most
// 65,536 items and 65,536 character positions, so loaders continue in a new
// section of the same type and cut texts too long for any section.
#include <gtest/gtest.h>

#include <string>

#include "../platform/engine/testing/engine_test_support.h"

namespace {

using engine_test::EngineTest;
using engine_test::kNone;

// One section's type, item count and character positions. shapeOf reads one of these per section
// in document order, so a test compares a whole document with a literal list, and gtest uses the
// two operators to compare the elements and print them on a mismatch.
struct SectionShape {
  uint32_t type, items, chars;
  bool operator==(const SectionShape& o) const {
    return type == o.type && items == o.items && chars == o.chars;
  }
};

std::ostream& operator<<(std::ostream& os, const SectionShape& s) {
  return os << "{type " << s.type << ", " << s.items << " items, " << s.chars
            << " chars}";
}

// Uses EXPECT because ASSERT cannot return from a function with a result. If the count cannot be
// read it stays 0, and the empty list then fails the caller's comparison.
std::vector<SectionShape> shapeOf(uint64_t doc) {
  uint32_t count = 0;
  EXPECT_EQ(0u, EngineSectionCount(doc, &count));
  std::vector<SectionShape> shape;
  for (uint32_t s = 0; s < count; ++s) {
    SectionShape one;
    EXPECT_EQ(0u, EngineSectionInfo(doc, s, &one.type, &one.items, &one.chars));
    shape.push_back(one);
  }
  return shape;
}

TEST_F(EngineTest, ALineLongerThanASectionIsCutAtTheLimit) {
  uint64_t doc = openText(std::string(65536 + 100, 'a'));
  EXPECT_EQ((std::vector<SectionShape>{{0, 1, 65536}, {0, 1, 100}}),
            shapeOf(doc));
  uint64_t ch = chunkerOf(doc);
  uint32_t id = 0;
  // An item id holds the section in its upper 16 bits and the index in the section below, so
  // 0x10000 is item 0 of section 1. Positions count through the document: 65535 is the last in
  // section 0 and 65536 the first in section 1.
  ASSERT_EQ(0u, CHGetItemId(ch, 2, 65535, &id));
  EXPECT_EQ(0u, id);
  ASSERT_EQ(0u, CHGetItemId(ch, 2, 65536, &id));
  EXPECT_EQ(0x10000u, id);
  CHITEM item;
  ASSERT_EQ(0u, CHGetChangeItem(ch, 0x10000, &item, nullptr));
  EXPECT_EQ(0x10000u, item.value[0]);  // character 0 of section 1
  EXPECT_EQ(100u, item.value[1]);
  uint32_t pos = 0;
  // The way back from id to position gives the document position, 65536, not the 0 that the item
  // has within its section.
  ASSERT_EQ(0u, CHGetItemCountById(ch, 2, 0x10000, &pos));
  EXPECT_EQ(65536u, pos);
}

TEST_F(EngineTest, ALineThatDoesNotFitStartsTheNextSectionWhole) {
  // The first line takes 65529 letters and a newline, which leaves 6 positions free. The next
  // needs 11, so it moves whole instead of being cut, as only a line too long for any section is.
  std::string text(65529, 'a');
  text += "\n0123456789\n";  // 65530 positions, then a line of 11
  EXPECT_EQ((std::vector<SectionShape>{{0, 1, 65530}, {0, 1, 11}}),
            shapeOf(openText(text)));
}

TEST_F(EngineTest, ExactlyASectionsWorthOfPositionsStaysInOneSection) {
  std::string text;
  // 4096 lines of 16 positions make exactly 65536, so the limit itself still fits and only "next"
  // opens a second section.
  for (int i = 0; i < 4096; ++i) text += "0123456789abcde\n";  // 16 each
  text += "next";
  EXPECT_EQ((std::vector<SectionShape>{{0, 4096, 65536}, {0, 1, 4}}),
            shapeOf(openText(text)));
}

TEST_F(EngineTest, ASurrogatePairIsNeverCutInTwo) {
  // The pair would take the last position of section 0 and the first of section 1. The cut
  // therefore comes one position early, at 65535, and the next section holds the pair's two units
  // and "b", 3 in all.
  std::string text(65535, 'a');
  text +=
      "\xF0\x9F\x98\x80"
      "b";  // U+1F600 at units 65535 and 65536
  uint64_t doc = openText(text);
  EXPECT_EQ((std::vector<SectionShape>{{0, 1, 65535}, {0, 1, 3}}),
            shapeOf(doc));
  ENGINEITEM item;
  ASSERT_EQ(0u, EngineGetItem(doc, 0x10000, &item));
  EXPECT_EQ(0xD83Du, item.text[0]);
  EXPECT_EQ(0xDE00u, item.text[1]);
  EXPECT_EQ(65535u, item.firstPos);
}

// A break takes an item but no character position, so the item limit is reached here while the
// position count is still 0.
TEST_F(EngineTest, TheItemLimitStartsANewSectionOfTheSameType) {
  std::string json = R"({"sections":[{"type":12,"items":[)";
  for (int i = 0; i < 65536; ++i) json += R"({"break":1},)";
  json += R"("after"]}]})";
  uint64_t doc = openFixture(json);
  EXPECT_EQ((std::vector<SectionShape>{{12, 65536, 0}, {12, 1, 5}}),
            shapeOf(doc));
  uint64_t ch = chunkerOf(doc);
  uint32_t next = 0;
  // 0xFFFF is the last index a section can hold; the step from it must cross into section 1.
  ASSERT_EQ(0u, CHNextItemId(ch, 0, 0xFFFF, &next, 0, 0, 0));
  EXPECT_EQ(0x10000u, next);
}

// The text fills section 0 to its last position. An object takes one position and a tag none, so
// the next section counts 2 items but 1 character.
TEST_F(EngineTest, AnObjectThatDoesNotFitGoesToTheNextSection) {
  std::string json = R"({"sections":[{"type":3,"items":[")" +
                     std::string(65536, 'x') +
                     R"(",{"object":1},{"tag":2}]}]})";
  uint64_t doc = openFixture(json);
  EXPECT_EQ((std::vector<SectionShape>{{3, 1, 65536}, {3, 2, 1}}),
            shapeOf(doc));
  ENGINEITEM object;
  ASSERT_EQ(0u, EngineGetItem(doc, 0x10000, &object));
  EXPECT_EQ(0u, object.type);
  EXPECT_EQ(65536u, object.firstPos);
}

TEST_F(EngineTest, ASecondNumberingContinuesAcrossTheCut) {
  std::string json = R"({"items":[{"text":")" + std::string(65540, 'y') +
                     R"(","second":"0x100000","hidden":true}]})";
  uint64_t doc = openFixture(json);
  EXPECT_EQ((std::vector<SectionShape>{{0, 1, 65536}, {0, 1, 4}}),
            shapeOf(doc));
  ENGINEITEM item;
  // The second piece keeps the hidden flag and goes on in the second numbering where the first
  // stopped, at 0x100000 + 65536. Its 4 characters end at offset 65539, which the run info gives
  // as an inclusive last value.
  ASSERT_EQ(0u, EngineGetItem(doc, 0x10000, &item));
  EXPECT_EQ(0x100000u + 65536u, item.value[2]);
  EXPECT_EQ(1u, item.hidden);
  uint64_t ch = chunkerOf(doc);
  CHINFO info;
  ASSERT_EQ(0u, CHGetRunInfo(ch, 1, 9, &info));
  EXPECT_EQ(0x100000u + 65536u, info.word[0]);
  EXPECT_EQ(0x100000u + 65539u, info.word[1]);
}

TEST_F(EngineTest, ADocumentHoldsAtMost65535Sections) {
  // Each form feed ends a section and the last one opens no empty section after it, so 65535 of
  // them give 65535 sections, and one more is refused.
  uint64_t doc = openText(std::string(65535, '\f'));
  uint32_t count = 0;
  ASSERT_EQ(0u, EngineSectionCount(doc, &count));
  EXPECT_EQ(65535u, count);

  std::string tooMany(65536, '\f');
  uint64_t refused = 0;
  EXPECT_EQ(ENGINE_EFAILED,
            EngineOpenText(tooMany.data(), tooMany.size(), &refused));
  EXPECT_EQ(std::string("document too large: more than 65,535 sections"),
            EngineLastError());
}

}  // namespace
