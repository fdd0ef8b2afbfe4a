// The plain-text loader cuts lines from the UTF-8 bytes and decodes them one
// at a time. Random texts of multi-byte characters and every kind of line
// break are compared with the lines and pages cut from the whole UTF-16
// text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../platform/engine/testing/engine_test_support.h"

namespace {

using engine_test::EngineTest;
using engine_test::kNone;
using engine_test::u16;

// One text item as a test compares it: where it is and what it says.
struct Line {
  uint32_t id;
  uint32_t firstPos;
  std::u16string text;

  bool operator==(const Line& o) const {
    return id == o.id && firstPos == o.firstPos && text == o.text;
  }
};

std::ostream& operator<<(std::ostream& os, const Line& line) {
  return os << "{item 0x" << std::hex << line.id << std::dec << " at " << line.firstPos << ", "
            << line.text.size() << " units}";
}

// What the loader is to make of `utf8`: one item per line including its
// break ("\n", "\r\n", lone "\r", "\f"), a new section after a form feed.
std::vector<Line> expectedLines(const std::string& utf8) {
  std::u16string text = u16(utf8);
  std::vector<Line> lines;
  uint32_t section = 0, index = 0;
  size_t start = 0;
  bool newPage = false;
  auto add = [&](size_t end) {
    if (newPage) {
      ++section;
      index = 0;
    }
    lines.push_back(Line{(section << 16) | index++, static_cast<uint32_t>(start),
                         text.substr(start, end - start)});
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    bool crlf = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
    if (crlf || (c != u'\n' && c != u'\r' && c != u'\f')) continue;
    add(i + 1);
    start = i + 1;
    newPage = c == u'\f';
  }
  if (start < text.size()) add(text.size());
  return lines;
}

// The items of `doc`, checking that each is a plain text item whose words
// name its own characters.
std::vector<Line> loadedLines(uint64_t doc) {
  std::vector<Line> lines;
  uint32_t sections = 0;
  EXPECT_EQ(0u, EngineSectionCount(doc, &sections));
  for (uint32_t s = 0; s < sections; ++s) {
    uint32_t type, items, chars;
    EXPECT_EQ(0u, EngineSectionInfo(doc, s, &type, &items, &chars));
    for (uint32_t i = 0; i < items; ++i) {
      ENGINEITEM item;
      EXPECT_EQ(0u, EngineGetItem(doc, (s << 16) | i, &item));
      EXPECT_EQ(7u, item.type);
      EXPECT_EQ(item.chars, item.value[1]);
      EXPECT_EQ(kNone, item.value[2]);
      EXPECT_EQ(0u, item.hidden);
      lines.push_back(
          Line{item.itemId, item.firstPos, std::u16string(item.text, item.text + item.chars)});
    }
  }
  return lines;
}

TEST_F(EngineTest, RandomTextsAreCutIntoTheLinesOfTheirUtf16Text) {
  const char* const pieces[] = {
      "a", "xyz", "\n", "\r", "\r\n", "\f", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  std::mt19937 random(15);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    int count = static_cast<int>(random() % 40);
    for (int k = 0; k < count; ++k) text += pieces[random() % 9];
    SCOPED_TRACE(testing::Message() << "round " << round);
    uint64_t doc = openText(text);
    EXPECT_EQ(expectedLines(text), loadedLines(doc));
  }
}

}  // namespace
