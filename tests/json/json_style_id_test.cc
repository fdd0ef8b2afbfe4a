// Style ids of imported text highlights: the first highlight of a style
// keeps the id of its start position's low 16 bits when that id is free or
// holds the same style, takes another one otherwise; later highlights of
// the style share its id while it holds the style. No id is shared with a
// different style, and the ids of the styles built from document tags are
// never taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json_test_support.h"

namespace {

using json_test::ImportTest;
using json_test::storedAnnos;

constexpr uint32_t kStyleBit = ANDISPLAY_STYLE;

// A plain text of `chars` characters (lines of 99 digits and a break).
std::string longText(size_t chars) {
  std::string t;
  while (t.size() < chars) t += std::string(99, '7') + "\n";
  return t;
}

std::string highlight(uint32_t acc, const std::string& style) {
  return R"({"type":"hl-text","range":{"acc":)" + std::to_string(acc) + R"(,"accend":)" +
         std::to_string(acc + 1) + R"(},"style":")" + style + R"("})";
}

VTRANNOHILITESTYLE81 textStyle(uint32_t id, uint32_t color) {
  VTRANNOHILITESTYLE81 s{};
  s.size = sizeof s;
  s.styleId = id;
  s.flags = 0x1;
  s.textColor = color;
  return s;
}

// The document the callback of a test changes.
uint64_t g_callbackDoc = 0;

class StyleIdTest : public ImportTest {
 protected:
  // The style id of every imported highlight, in adding order.
  std::vector<uint32_t> styleIds(uint64_t doc) {
    std::vector<uint32_t> ids;
    for (const ANNOGETRECORD& r : storedAnnos(doc)) {
      const uint32_t display = r.anno.list.data.hilite.display;
      EXPECT_EQ(kStyleBit, display & 0xFFFF0000u);
      ids.push_back(display & 0xFFFF);
    }
    return ids;
  }
};

TEST_F(StyleIdTest, StartsSharingLowBitsKeepTheirOwnStyles) {
  const uint64_t doc = text(longText(70000));
  ASSERT_AN_OK(
      ANParseAnnos(doc, ("[" + highlight(3, "color: red") + "," + highlight(65539, "color: blue") +
                         "," + highlight(65539, "color: red") + "]")
                            .c_str()));
  const std::vector<uint32_t> ids = styleIds(doc);
  ASSERT_EQ(3u, ids.size());
  EXPECT_EQ(3u, ids[0]);
  EXPECT_EQ(4u, ids[1]);  // 3 holds red
  EXPECT_EQ(3u, ids[2]);  // the same style as at 3: shared
  EXPECT_EQ(0x000000FFu, json_test::styleOf(doc, 3).textColor);
  EXPECT_EQ(0x00FF0000u, json_test::styleOf(doc, 4).textColor);
}

TEST_F(StyleIdTest, AStyleTheHostAddedIsNotReplaced) {
  const uint64_t doc = text();
  VTRANNOHILITESTYLE81 host = textStyle(3, 0x00123456);
  ASSERT_AN_OK(ANAddHiliteStyle(doc, &host));
  host = textStyle(4, 0x00654321);
  ASSERT_AN_OK(ANAddHiliteStyle(doc, &host));
  ASSERT_AN_OK(ANParseAnnos(doc, ("[" + highlight(3, "color: red") + "]").c_str()));
  EXPECT_EQ(std::vector<uint32_t>{5}, styleIds(doc));
  EXPECT_EQ(0x00123456u, json_test::styleOf(doc, 3).textColor);
  EXPECT_EQ(0x00654321u, json_test::styleOf(doc, 4).textColor);
  EXPECT_EQ(0x000000FFu, json_test::styleOf(doc, 5).textColor);
}

TEST_F(StyleIdTest, AnIdenticalStyleKeepsItsId) {
  const uint64_t doc = text();
  VTRANNOHILITESTYLE81 host = textStyle(3, 0x000000FF);
  ASSERT_AN_OK(ANAddHiliteStyle(doc, &host));
  ASSERT_AN_OK(ANParseAnnos(doc, ("[" + highlight(3, "color: red") + "]").c_str()));
  EXPECT_EQ(std::vector<uint32_t>{3}, styleIds(doc));
}

// A shared style table that outlives the test's documents.
class SharedStyleIdTest : public StyleIdTest {
 protected:
  void SetUp() override {
    StyleIdTest::SetUp();
    ASSERT_AN_OK(ANInitGlobalHiliteStyles(&shared_));
  }
  void TearDown() override {
    StyleIdTest::TearDown();  // closes the documents first
    EXPECT_AN_OK(ANDeInitGlobalHiliteStyles(&shared_));
  }
  HighlightStyleTable* shared_ = nullptr;
};

TEST_F(SharedStyleIdTest, SharedStylesCountAsTaken) {
  VTRANNOHILITESTYLE81 s = textStyle(3, 0x00ABCDEF);
  ASSERT_AN_OK(ANAddGlobalHiliteStyle(shared_, &s));
  s = textStyle(5, 0x000000FF);
  ASSERT_AN_OK(ANAddGlobalHiliteStyle(shared_, &s));
  const uint64_t doc = fixture(R"({"items":["0123456789\n"]})", shared_);
  ASSERT_AN_OK(ANParseAnnos(
      doc, ("[" + highlight(3, "color: lime") + "," + highlight(5, "color: red") + "]").c_str()));
  EXPECT_EQ((std::vector<uint32_t>{4, 5}), styleIds(doc));
  VTRANNOHILITESTYLE81 out{};
  ASSERT_EQ(ANERR_OK, ANGetGlobalHiliteStyle(shared_, 3, &out));
  EXPECT_EQ(0x00ABCDEFu, out.textColor);  // the shared table is left alone
  EXPECT_EQ(0x0000FF00u, json_test::styleOf(doc, 4).textColor);
}

TEST_F(StyleIdTest, TagStyleIdsAreNeverTaken) {
  const uint64_t doc = text(longText(5000));
  VTRANNOHILITESTYLE81 host = textStyle(0x1001, 0x00111111);
  ASSERT_AN_OK(ANAddHiliteStyle(doc, &host));
  ASSERT_AN_OK(ANParseAnnos(
      doc, ("[" + highlight(0x1002, "color: red") + "," + highlight(0x1004, "color: blue") + "," +
            highlight(0x1001, "color: lime") + "]")
               .c_str()));
  EXPECT_EQ((std::vector<uint32_t>{0x1003, 0x1005, 0x1006}), styleIds(doc));
  EXPECT_EQ(0u, AN(ANGetHiliteStyle(doc, 0x1002, nullptr)));
  EXPECT_EQ(0u, AN(ANGetHiliteStyle(doc, 0x1004, nullptr)));
}

TEST_F(StyleIdTest, TheSearchWrapsAroundAtTheLastId) {
  const uint64_t doc = text(longText(66000));
  VTRANNOHILITESTYLE81 host = textStyle(0xFFFF, 0x00111111);
  ASSERT_AN_OK(ANAddHiliteStyle(doc, &host));
  ASSERT_AN_OK(ANParseAnnos(doc, ("[" + highlight(0xFFFF, "color: red") + "]").c_str()));
  EXPECT_EQ(std::vector<uint32_t>{0}, styleIds(doc));
}

TEST_F(StyleIdTest, NoIdLeftFailsWithAllocationFailure) {
  const uint64_t doc = text();
  for (uint32_t id = 0; id <= 0xFFFF; ++id) {
    VTRANNOHILITESTYLE81 s = textStyle(id, 0x00010000 + id);
    ASSERT_EQ(ANERR_OK, ANAddHiliteStyle(doc, &s));
  }
  ANNOPARSEREPORT r = importWithReport(doc, "[" + highlight(3, "color: red") + "]");
  EXPECT_EQ(ANERR_ALLOCFAILED, r.result);
  EXPECT_STREQ(
      "element 0 (\"hl-text\") at line 1, column 2: Error adding annotations: "
      "no free highlight style id is left",
      r.message);
  EXPECT_TRUE(storedAnnos(doc).empty());
  // A style identical to one present still finds its id; the id of a tag
  // style never counts, even when it holds the same style.
  r = importWithReport(
      doc, "[" + highlight(3, "color: #ee0101") + "," + highlight(3, "color: #021001") + "]");
  EXPECT_EQ(ANERR_ALLOCFAILED, r.result);
  EXPECT_EQ(1u, r.annotationsAdded);
  EXPECT_EQ(1u, r.failedElement);
  EXPECT_EQ(std::vector<uint32_t>{0x1EE}, styleIds(doc));  // colour 0x0101EE
}

// The number of style ids of the document that hold a style.
uint32_t stylesHeld(uint64_t doc) {
  uint32_t n = 0;
  for (uint32_t id = 0; id <= 0xFFFF; ++id) n += AN(ANGetHiliteStyle(doc, id, nullptr));
  return n;
}

TEST_F(StyleIdTest, HighlightsOfOneStyleShareOneId) {
  const uint64_t doc = text(longText(5000));
  std::string json = "[";
  for (uint32_t k = 0; k < 60; ++k) {
    // Two styles, one of them also spelled differently.
    const char* css = k % 3 == 0 ? "color: blue" : k % 3 == 1 ? "color: red" : "color:#f00";
    json += (k > 0 ? "," : "") + highlight(10 + 37 * k, css);
  }
  ASSERT_AN_OK(ANParseAnnos(doc, (json + "]").c_str()));
  const std::vector<uint32_t> ids = styleIds(doc);
  ASSERT_EQ(60u, ids.size());
  EXPECT_EQ(10u, ids[0]);  // the first of a style keeps its start's id
  EXPECT_EQ(47u, ids[1]);
  for (uint32_t k = 0; k < 60; ++k) EXPECT_EQ(ids[k % 3 == 0 ? 0 : 1], ids[k]) << "element " << k;
  EXPECT_EQ(2u, stylesHeld(doc));
  EXPECT_EQ(0x00FF0000u, json_test::styleOf(doc, 10).textColor);
  EXPECT_EQ(0x000000FFu, json_test::styleOf(doc, 47).textColor);
}

// More distinct styles than the import keeps parsed (it then starts its
// cache afresh), of texts of every length modulo eight, each met twice
// (the second time in the other order): every highlight shows its own
// colour.
TEST_F(StyleIdTest, EveryHighlightKeepsItsStylePastTheStyleCache) {
  constexpr uint32_t kStyles = 1300;
  const uint64_t doc = text(longText(3 * kStyles));
  // The colour of style k as the text gives it, and as the store holds it.
  auto css = [](uint32_t k) {
    return "color: rgb(" + std::to_string(k % 7 * 40) + ", " + std::to_string(k / 7 % 256) + ", " +
           std::to_string(k % 3 * 100) + ")" + std::string(k % 8, ' ');
  };
  auto stored = [](uint32_t k) { return k % 7 * 40 | (k / 7 % 256) << 8 | (k % 3 * 100) << 16; };
  std::string json = "[";
  for (uint32_t k = 0; k < kStyles; ++k) json += (k > 0 ? "," : "") + highlight(k, css(k));
  for (uint32_t k = 0; k < kStyles; ++k) json += "," + highlight(kStyles + k, css(kStyles - 1 - k));
  ASSERT_AN_OK(ANParseAnnos(doc, (json + "]").c_str()));
  const std::vector<uint32_t> ids = styleIds(doc);
  ASSERT_EQ(2 * kStyles, ids.size());
  for (uint32_t i = 0; i < 2 * kStyles; ++i) {
    const uint32_t k = i < kStyles ? i : 2 * kStyles - 1 - i;
    EXPECT_EQ(stored(k), json_test::styleOf(doc, ids[i]).textColor) << "element " << i;
  }
}

// Replaces style 10 by another one when the first annotation is added.
int replaceStyleTen(uint32_t message, uint32_t, void*, uint64_t) {
  if (message == 1) {
    VTRANNOHILITESTYLE81 other = textStyle(10, 0x00123456);
    EXPECT_EQ(ANERR_OK, ANAddHiliteStyle(g_callbackDoc, &other));
  }
  return 0;
}

TEST_F(StyleIdTest, AnIdThatNoLongerHoldsTheStyleIsNotShared) {
  const uint64_t doc = text(longText(5000));
  g_callbackDoc = doc;
  ASSERT_AN_OK(ANSetCallback(doc, replaceStyleTen, 0));
  ASSERT_AN_OK(ANParseAnnos(
      doc, ("[" + highlight(10, "color: red") + "," + highlight(20, "color: red") + "]").c_str()));
  ASSERT_AN_OK(ANSetCallback(doc, nullptr, 0));
  EXPECT_EQ((std::vector<uint32_t>{10, 20}), styleIds(doc));
  EXPECT_EQ(0x00123456u, json_test::styleOf(doc, 10).textColor);
  EXPECT_EQ(0x000000FFu, json_test::styleOf(doc, 20).textColor);
}

}  // namespace
