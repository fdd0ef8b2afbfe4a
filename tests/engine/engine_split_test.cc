// Section limits of the reference engine's loaders: a section holds at most
// 65,536 items and 65,536 character positions, so loaders continue in a new
// section of the same type and cut texts too long for any section.
#include <gtest/gtest.h>

#include <string>

#include "../platform/engine/testing/engine_test_support.h"

namespace {

using engine_test::EngineTest;
using engine_test::kNone;

struct SectionShape {
  uint32_t type, items, chars;
  bool operator==(const SectionShape& o) const {
    return type == o.type && items == o.items && chars == o.chars;
  }
};

std::ostream& operator<<(std::ostream& os, const SectionShape& s) {
  return os << "{type " << s.type << ", " << s.items << " items, " << s.chars << " chars}";
}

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
  EXPECT_EQ((std::vector<SectionShape>{{0, 1, 65536}, {0, 1, 100}}), shapeOf(doc));
  uint64_t ch = chunkerOf(doc);
  uint32_t id = 0;
  ASSERT_EQ(0u, CHGetItemId(ch, 2, 65535, &id));
  EXPECT_EQ(0u, id);
  ASSERT_EQ(0u, CHGetItemId(ch, 2, 65536, &id));
  EXPECT_EQ(0x10000u, id);
  CHITEM item;
  ASSERT_EQ(0u, CHGetChangeItem(ch, 0x10000, &item, nullptr));
  EXPECT_EQ(0x10000u, item.value[0]);  // character 0 of section 1
  EXPECT_EQ(100u, item.value[1]);
  uint32_t pos = 0;
  ASSERT_EQ(0u, CHGetItemCountById(ch, 2, 0x10000, &pos));
  EXPECT_EQ(65536u, pos);
}

TEST_F(EngineTest, ALineThatDoesNotFitStartsTheNextSectionWhole) {
  std::string text(65529, 'a');
  text += "\n0123456789\n";  // 65530 positions, then a line of 11
  EXPECT_EQ((std::vector<SectionShape>{{0, 1, 65530}, {0, 1, 11}}), shapeOf(openText(text)));
}

TEST_F(EngineTest, ExactlyASectionsWorthOfPositionsStaysInOneSection) {
  std::string text;
  for (int i = 0; i < 4096; ++i) text += "0123456789abcde\n";  // 16 each
  text += "next";
  EXPECT_EQ((std::vector<SectionShape>{{0, 4096, 65536}, {0, 1, 4}}), shapeOf(openText(text)));
}

TEST_F(EngineTest, ASurrogatePairIsNeverCutInTwo) {
  std::string text(65535, 'a');
  text +=
      "\xF0\x9F\x98\x80"
      "b";  // U+1F600 at units 65535 and 65536
  uint64_t doc = openText(text);
  EXPECT_EQ((std::vector<SectionShape>{{0, 1, 65535}, {0, 1, 3}}), shapeOf(doc));
  ENGINEITEM item;
  ASSERT_EQ(0u, EngineGetItem(doc, 0x10000, &item));
  EXPECT_EQ(0xD83Du, item.text[0]);
  EXPECT_EQ(0xDE00u, item.text[1]);
  EXPECT_EQ(65535u, item.firstPos);
}

TEST_F(EngineTest, TheItemLimitStartsANewSectionOfTheSameType) {
  std::string json = R"({"sections":[{"type":12,"items":[)";
  for (int i = 0; i < 65536; ++i) json += R"({"break":1},)";
  json += R"("after"]}]})";
  uint64_t doc = openFixture(json);
  EXPECT_EQ((std::vector<SectionShape>{{12, 65536, 0}, {12, 1, 5}}), shapeOf(doc));
  uint64_t ch = chunkerOf(doc);
  uint32_t next = 0;
  ASSERT_EQ(0u, CHNextItemId(ch, 0, 0xFFFF, &next, 0, 0, 0));
  EXPECT_EQ(0x10000u, next);
}

TEST_F(EngineTest, AnObjectThatDoesNotFitGoesToTheNextSection) {
  std::string json = R"({"sections":[{"type":3,"items":[")" + std::string(65536, 'x') +
                     R"(",{"object":1},{"tag":2}]}]})";
  uint64_t doc = openFixture(json);
  EXPECT_EQ((std::vector<SectionShape>{{3, 1, 65536}, {3, 2, 1}}), shapeOf(doc));
  ENGINEITEM object;
  ASSERT_EQ(0u, EngineGetItem(doc, 0x10000, &object));
  EXPECT_EQ(0u, object.type);
  EXPECT_EQ(65536u, object.firstPos);
}

TEST_F(EngineTest, ASecondNumberingContinuesAcrossTheCut) {
  std::string json = R"({"items":[{"text":")" + std::string(65540, 'y') +
                     R"(","second":"0x100000","hidden":true}]})";
  uint64_t doc = openFixture(json);
  EXPECT_EQ((std::vector<SectionShape>{{0, 1, 65536}, {0, 1, 4}}), shapeOf(doc));
  ENGINEITEM item;
  ASSERT_EQ(0u, EngineGetItem(doc, 0x10000, &item));
  EXPECT_EQ(0x100000u + 65536u, item.value[2]);
  EXPECT_EQ(1u, item.hidden);
  uint64_t ch = chunkerOf(doc);
  CHINFO info;
  ASSERT_EQ(0u, CHGetRunInfo(ch, 1, 9, &info));
  EXPECT_EQ(0x100000u + 65536u, info.word[0]);
  EXPECT_EQ(0x100000u + 65539u, info.word[1]);
}

// Which sections continue the page before them, as the engine API and the
// chunker's section record (value word 3) both report it.
std::vector<uint32_t> flagsOf(uint64_t doc, uint64_t ch) {
  uint32_t count = 0;
  EXPECT_EQ(0u, EngineSectionCount(doc, &count));
  std::vector<uint32_t> flags;
  for (uint32_t s = 0; s < count; ++s) {
    uint32_t f = 99;
    EXPECT_EQ(0u, EngineSectionFlags(doc, s, &f));
    CHITEM record;
    EXPECT_EQ(0u, CHGetItem(ch, 1, s << 16, &record, 0));
    EXPECT_EQ(f, record.value[3]) << "section " << s;
    flags.push_back(f);
  }
  return flags;
}

TEST_F(EngineTest, SectionsStartedForLackOfIdsAreContinuations) {
  constexpr uint32_t C = ENGINE_SECTION_CONTINUATION;
  std::string breaks;
  for (int i = 0; i < 65536; ++i) breaks += R"({"break":1},)";
  struct Case {
    const char* what;
    bool fixture;
    std::string input;
    std::vector<uint32_t> flags;
  } cases[] = {
      {"one long line", false, std::string(300000, 'a'), {0, C, C, C, C}},
      {"a line that moves whole", false, std::string(65529, 'a') + "\n0123456789\n", {0, C}},
      {"form feeds make pages", false, "one\ftwo\f\fthree", {0, 0, 0, 0}},
      {"a page break after a continuation", false, std::string(70000, 'a') + "\fnext", {0, C, 0}},
      {"fixture sections", true, R"({"sections":[["a"],{"type":4,"items":["b"]}]})", {0, 0}},
      {"the item limit",
       true,
       R"({"sections":[{"type":12,"items":[)" + breaks + R"("after"]}]})",
       {0, C}},
      {"an object that does not fit",
       true,
       R"({"items":[")" + std::string(65536, 'x') + R"(",{"object":1}]})",
       {0, C}},
  };
  for (const Case& c : cases) {
    uint64_t doc = c.fixture ? openFixture(c.input) : openText(c.input);
    EXPECT_EQ(c.flags, flagsOf(doc, chunkerOf(doc))) << c.what;
  }
}

TEST_F(EngineTest, SectionFlagsRefuseBadArguments) {
  uint64_t doc = openText("one line");
  uint32_t flags = 0;
  EXPECT_EQ(ENGINE_ENOTFOUND, EngineSectionFlags(doc, 1, &flags));
  EXPECT_EQ(std::string("no section 1"), EngineLastError());
  EXPECT_EQ(ENGINE_EBADPARAM, EngineSectionFlags(doc, 0, nullptr));
  EXPECT_EQ(ENGINE_EBADPARAM, EngineSectionFlags(0, 0, &flags));
}

TEST_F(EngineTest, ADocumentHoldsAtMost65535Sections) {
  uint64_t doc = openText(std::string(65535, '\f'));
  uint32_t count = 0;
  ASSERT_EQ(0u, EngineSectionCount(doc, &count));
  EXPECT_EQ(65535u, count);

  std::string tooMany(65536, '\f');
  uint64_t refused = 0;
  EXPECT_EQ(ENGINE_EFAILED, EngineOpenText(tooMany.data(), tooMany.size(), &refused));
  EXPECT_EQ(std::string("document too large: more than 65,535 sections"), EngineLastError());
}

}  // namespace
