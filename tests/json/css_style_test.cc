// The CSS style parser: one table of style strings with the colours,
// attributes and borders they give, the colour and width forms one by one,
// the named-colour table, and values far longer than any word buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "anno/anno_data.h"
#include "json/jpo_style.h"
#include "json/json_parser.h"
#include "util/testutil.h"

namespace {

using anno::JPOStyle;

// What a style string is expected to give; every field not set is 0.
struct Expect {
  // Colours are 0xTTBBGGRR: red is the lowest byte, and the top byte is transparency, the inverse
  // of CSS opacity, so an opaque colour has 0 there.
  uint32_t textColor = 0, backColor = 0;
  double backAlpha = 0.0;
  // Kept apart from the colour values because black is 0 as well; only the flag tells "color:
  // black" from no colour at all.
  bool hasTextColor = false, hasBackColor = false;
  uint16_t charAttrs = 0, charAttrMask = 0;
  uint32_t color[4] = {0, 0, 0, 0};  // top, left, bottom, right
  int32_t width[4] = {0, 0, 0, 0};
  uint32_t hasBorder = 0;

  Expect& text(uint32_t c) {
    textColor = c;
    hasTextColor = true;
    return *this;
  }
  // Takes the opacity twice: alpha as the style wrote it, and c with its inverse already in the
  // top byte. For opacity 0.5 that byte is (1 - 0.5) * 255 = 127.5, cut to 0x7F, so half-opaque
  // blue is 0x7FFF0000.
  Expect& back(uint32_t c, double alpha) {
    backColor = c;
    backAlpha = alpha;
    hasBackColor = true;
    return *this;
  }
  // Value and mask are set alike because the styles tested here only ever switch attributes on.
  // The bits are 0x1 underline, 0x2 italic, 0x4 bold and 0x8 line-through.
  Expect& attrs(uint16_t a) {
    charAttrs = charAttrMask = a;
    return *this;
  }
  // What the border shorthand gives: one width and one colour on all four sides. The per-side
  // properties set single array entries and hasBorder themselves.
  Expect& borders(int32_t w, uint32_t c) {
    for (int i = 0; i < 4; ++i) {
      width[i] = w;
      color[i] = c;
    }
    hasBorder = 1;
    return *this;
  }
};

// The callback edits an Expect that starts at zero, so an empty lambda states that the style must
// be ignored altogether.
struct StyleCase {
  const char* css;
  std::function<void(Expect&)> expect;
};

class CssStyleTest : public anno_test::AnnoTest {
 protected:
  void SetUp() override {
    AnnoTest::SetUp();
    doc_ = openText("x\n");
    // The 3 matches the literal "[]" with its terminating zero.
    parser_.reset(new anno::JSONAnnoParser(doc_, "[]", 3));
  }
  void TearDown() override {
    // The parser was made for doc_, so it is destroyed before the base fixture tears down. Left to
    // the destructor of the test object, it would go only afterwards.
    parser_.reset();
    AnnoTest::TearDown();
  }
  // Dereferences parser_, so it can be used only between SetUp and TearDown.
  std::unique_ptr<JPOStyle> parse(const std::string& css) {
    return std::unique_ptr<JPOStyle>(new JPOStyle(*parser_, doc_, nuk::String(css.c_str())));
  }
  // Compares every field, including those the style does not mention, so a declaration that leaks
  // into another property fails too. EXPECT rather than ASSERT lets one run report all differences
  // of all styles, and the trace names the string at fault.
  void check(const std::string& css, const Expect& e) {
    std::unique_ptr<JPOStyle> s = parse(css);
    SCOPED_TRACE("style \"" + css + "\"");
    EXPECT_EQ(e.hasTextColor, s->hasTextColor);
    EXPECT_EQ(e.textColor, s->textColor);
    EXPECT_EQ(e.hasBackColor, s->hasBackColor);
    EXPECT_EQ(e.backColor, s->backColor);
    EXPECT_DOUBLE_EQ(e.backAlpha, s->backAlpha);
    EXPECT_EQ(e.charAttrs, s->charAttrs);
    EXPECT_EQ(e.charAttrMask, s->charAttrMask);
    // Same side order as the arrays in Expect: top, left, bottom, right, which is not the
    // clockwise order of CSS. Both arrays here must follow it, or the sides are compared
    // crosswise.
    const uint32_t colors[4] = {s->borderTopColor, s->borderLeftColor, s->borderBottomColor,
                                s->borderRightColor};
    const int32_t widths[4] = {s->borderTopWidth, s->borderLeftWidth, s->borderBottomWidth,
                               s->borderRightWidth};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(e.color[i], colors[i]) << "border colour " << i;
      EXPECT_EQ(e.width[i], widths[i]) << "border width " << i;
    }
    EXPECT_EQ(e.hasBorder, s->hasBorder);
  }

  uint64_t doc_ = 0;
  std::unique_ptr<anno::JSONAnnoParser> parser_;
};

TEST_F(CssStyleTest, DeclarationsGiveTheirColoursAttributesAndBorders) {
  // Short hex doubles each digit: #abc is aa, bb, cc, stored as 0x00CCBBAA. Components are not
  // clamped, so 256 leaves 0 and not 255. Fractions are cut, not rounded: hsl(120,100%,25%) has
  // green 0.5 * 255 = 127.5, giving 0x7F. Function names, property names and keywords such as bold
  // are case-sensitive, while colour names and hex digits are not.
  const StyleCase cases[] = {
      {"color: #f00", [](Expect& e) { e.text(0x000000FF); }},
      {"color: #ff0000", [](Expect& e) { e.text(0x000000FF); }},
      {"color:#F00", [](Expect& e) { e.text(0x000000FF); }},
      {"color: #abc", [](Expect& e) { e.text(0x00CCBBAA); }},
      {"color: #12AbcD", [](Expect& e) { e.text(0x00CDAB12); }},
      {"color: rgb(255, 0, 0)", [](Expect& e) { e.text(0x000000FF); }},
      {"color: rgb(256,0,0)", [](Expect& e) { e.text(0x00000000); }},
      {"color: rgb(1,2,3", [](Expect& e) { e.text(0x00030201); }},  // ")" not checked
      {"color: RGB(255,0,0)", [](Expect&) {}},
      {"color: rgb(255,0)", [](Expect&) {}},
      {"background-color: rgba(0,0,255,0.5)", [](Expect& e) { e.back(0x7FFF0000, 0.5); }},
      {"background-color: rgba( 0 , 0 , 255 , 0 )", [](Expect& e) { e.back(0xFFFF0000, 0.0); }},
      {"background-color: rgba(0,0,255)", [](Expect&) {}},
      {"background-color: red", [](Expect& e) { e.back(0x000000FF, 1.0); }},
      {"background-color: #00ff00", [](Expect& e) { e.back(0x0000FF00, 1.0); }},
      {"color: hsl(120,100%,25%)", [](Expect& e) { e.text(0x00007F00); }},
      {"color: hsl(120,100,25)", [](Expect&) {}},
      {"color: hsl(0, 0%, 50%)", [](Expect& e) { e.text(0x007F7F7F); }},
      {"color: hsl(0,100%,50%)", [](Expect& e) { e.text(0x000000FF); }},
      {"background-color: hsla(240,100%,50%,0.5)", [](Expect& e) { e.back(0x7FFF0000, 0.5); }},
      {"background-color: hsla(240,100%,50%)", [](Expect&) {}},
      {"color: RED", [](Expect& e) { e.text(0x000000FF); }},
      {"color: grey", [](Expect&) {}},
      {"color: gray", [](Expect& e) { e.text(0x00808080); }},
      {"color: indianred", [](Expect& e) { e.text(0x005C5CCD); }},
      {"color: indigo", [](Expect& e) { e.text(0x0082004B); }},
      {"color: red-ish", [](Expect&) {}},
      {"color: red; color: nonsense",
       [](Expect& e) {
         // A later bad value clears the flag but leaves the colour of the earlier one in place, so
         // readers must test the flag before they use the colour.
         e.text(0x000000FF);
         e.hasTextColor = false;
       }},
      {"color: nonsense; color: blue", [](Expect& e) { e.text(0x00FF0000); }},
      {"Color: red", [](Expect&) {}},
      {"  color  :  red  ;  ", [](Expect& e) { e.text(0x000000FF); }},
      {"border: 2px solid red", [](Expect& e) { e.borders(30, 0x000000FF); }},
      {"border: 2px red", [](Expect&) {}},
      {"border: 2px solid nonsense", [](Expect&) {}},
      {"border: 1pt dashed rgb(0, 128, 0)", [](Expect& e) { e.borders(20, 0x00008000); }},
      {"border-top-width: 1in",
       [](Expect& e) {
         // Widths are in twentieths of a point: 72 points * 20 = 1440 to the inch.
         e.width[0] = 1440;
         e.hasBorder = 1;
       }},
      {"border-left-width: 1cm",
       [](Expect& e) {
         // 1440 / 2.54 = 566.9, cut to 566.
         e.width[1] = 566;
         e.hasBorder = 1;
       }},
      {"border-bottom-width: 10mm",
       [](Expect& e) {
         e.width[2] = 566;
         e.hasBorder = 1;
       }},
      {"border-right-width: 12pt",
       [](Expect& e) {
         e.width[3] = 240;
         e.hasBorder = 1;
       }},
      {"border-top-width: 1pc",
       [](Expect& e) {
         // A pica is 12 points, hence 12 * 20 = 240.
         e.width[0] = 240;
         e.hasBorder = 1;
       }},
      {"border-top-width: 2px",
       [](Expect& e) {
         // A pixel is 1/96 inch, so 1440 / 96 = 15 units each.
         e.width[0] = 30;
         e.hasBorder = 1;
       }},
      {"border-top-width: 2",
       [](Expect& e) {
         // A number without a unit is taken as it stands, not as pixels.
         e.width[0] = 2;
         e.hasBorder = 1;
       }},
      {"border-top-width: 2PX",
       [](Expect& e) {
         // Units are case-sensitive: PX is not known, so the bare 2 remains.
         e.width[0] = 2;
         e.hasBorder = 1;
       }},
      {"border-top-width: thick", [](Expect& e) { e.hasBorder = 1; }},
      {"border-left-color: blue",
       [](Expect& e) {
         e.color[1] = 0x00FF0000;
         e.hasBorder = 1;
       }},
      {"border-left-color: nonsense", [](Expect&) {}},
      {"border-right-color: #010203",
       [](Expect& e) {
         e.color[3] = 0x00030201;
         e.hasBorder = 1;
       }},
      {"text-decoration: underline line-through", [](Expect& e) { e.attrs(0x1); }},
      {"text-decoration: line-through", [](Expect& e) { e.attrs(0x8); }},
      {"text-decoration: none", [](Expect&) {}},
      {"font-weight: bold; font-style: italic", [](Expect& e) { e.attrs(0x6); }},
      {"font-weight: bolder", [](Expect& e) { e.attrs(0x4); }},
      {"font-weight: 700", [](Expect&) {}},
      {"font-weight: Bold", [](Expect&) {}},
      {"font-style: italic; font-style: normal", [](Expect& e) { e.attrs(0x2); }},
      // A declaration without a value ends the reading.
      {"color: red; font-weight; font-style: italic", [](Expect& e) { e.text(0x000000FF); }},
      {"", [](Expect&) {}},
      {"unknown: 1; color: #00f", [](Expect& e) { e.text(0x00FF0000); }},
  };
  for (const StyleCase& c : cases) {
    // Built anew for each case, since the callbacks only add to it.
    Expect e;
    c.expect(e);
    check(c.css, e);
  }
}

TEST_F(CssStyleTest, ColourFailureLeavesTheTargetsUntouched) {
  unsigned color = 0x12345678;
  double alpha = 0.25;
  EXPECT_FALSE(JPOStyle::colorFromCSS("rgba(1,2,3)", &color, &alpha));
  EXPECT_FALSE(JPOStyle::colorFromCSS("#12", &color, &alpha));
  EXPECT_FALSE(JPOStyle::colorFromCSS("", &color, &alpha));
  EXPECT_EQ(0x12345678u, color);
  EXPECT_EQ(0.25, alpha);
  // A null alpha is accepted when the caller wants the colour only.
  EXPECT_TRUE(JPOStyle::colorFromCSS("rgba(1,2,3,1.5)", &color, nullptr));
  // (1 - 1.5) * 255 truncates to -127, whose low byte is 0x81.
  EXPECT_EQ(0x81030201u, color);
  EXPECT_TRUE(JPOStyle::colorFromCSS("white", &color, &alpha));
  EXPECT_EQ(0x00FFFFFFu, color);
  EXPECT_EQ(1.0, alpha);
}

// With p = 0 and q = 1 the result is the curve itself, scaled to 255 and cut: it rises until 1/6,
// stays at q until 1/2, falls until 2/3 and is p after that. At 1/12 it is 6/12 * 255 = 127.5, so
// 127; at 7/12 it is (2/3 - 7/12) * 6, again one half.
TEST_F(CssStyleTest, HueToRgbFollowsTheSixSegments) {
  EXPECT_EQ(0, JPOStyle::hueToRGB(0.0, 1.0, 0.0));
  EXPECT_EQ(127, JPOStyle::hueToRGB(0.0, 1.0, 1.0 / 12));  // rising edge
  EXPECT_EQ(255, JPOStyle::hueToRGB(0.0, 1.0, 0.3));
  EXPECT_EQ(127, JPOStyle::hueToRGB(0.0, 1.0, 7.0 / 12));  // falling edge
  EXPECT_EQ(0, JPOStyle::hueToRGB(0.0, 1.0, 0.9));
  EXPECT_EQ(255, JPOStyle::hueToRGB(0.0, 1.0, -0.7));  // -0.7 + 1 = 0.3
  EXPECT_EQ(255, JPOStyle::hueToRGB(0.0, 1.0, 1.3));   // 1.3 - 1 = 0.3
}

TEST_F(CssStyleTest, HighlightStyleRecordOnlyForColoursOrAttributes) {
  VTRANNOHILITESTYLE81 rec{};
  EXPECT_FALSE(parse("border: 2px solid red")->makeHiliteStyle(7, &rec));
  EXPECT_FALSE(parse("font-weight: normal")->makeHiliteStyle(7, &rec));
  // ASSERT, because the lines below read a record that is filled only on success.
  ASSERT_TRUE(parse("color: red; font-weight: bold")->makeHiliteStyle(7, &rec));
  EXPECT_EQ(28u, rec.size);
  EXPECT_EQ(7u, rec.styleId);
  // The bits for text colour and attributes together; the background has its own, 0x2.
  EXPECT_EQ(0x5u, rec.flags);
  EXPECT_EQ(0x000000FFu, rec.textColor);
  EXPECT_EQ(0x4, rec.charAttrs);
  EXPECT_EQ(0x4, rec.charAttrMask);
  EXPECT_EQ(0u, rec.auxValue);
  ASSERT_TRUE(parse("background-color: blue")->makeHiliteStyle(1, &rec));
  // The record still held flags 0x5 from the call before, so exactly 0x2 shows that they are
  // written afresh and not added to.
  EXPECT_EQ(0x2u, rec.flags);
  EXPECT_EQ(0x00FF0000u, rec.backColor);
}

TEST(CssNamedColorsTest, TableHoldsTheGraySpellingsInOrder) {
  std::string previous;
  for (const ANCSSNAMEDCOLOR& row : cssNamedColors) {
    const std::string name = row.name;
    // Strictly less, so a duplicate name fails as well as a misplaced one.
    EXPECT_LT(previous, name) << "not in alphabetical order";
    EXPECT_EQ(std::string::npos, name.find("grey")) << name;
    for (char c : name) EXPECT_TRUE(c >= 'a' && c <= 'z') << name;
    // A row with a non-zero top byte would come out as partly transparent.
    EXPECT_EQ(0u, row.color >> 24) << name;
    previous = name;
    // Every name is found, whatever its case.
    std::string upper = name;
    // The arithmetic holds only for a to z, which the loop above checks.
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    unsigned color = 0;
    EXPECT_TRUE(JPOStyle::colorFromCSS(upper.c_str(), &color, nullptr)) << upper;
    EXPECT_EQ(row.color, color) << upper;
  }
  auto find = [](const char* name) -> uint32_t {
    for (const ANCSSNAMEDCOLOR& row : cssNamedColors)
      if (std::strcmp(row.name, name) == 0) return row.color;
    // Cannot be mistaken for a row, as the rows have a zero top byte.
    return 0xFFFFFFFFu;
  };
  EXPECT_EQ(0x0000FFu, find("red"));
  EXPECT_EQ(0xFF0000u, find("blue"));
  EXPECT_EQ(0xFFF8F0u, find("aliceblue"));
  EXPECT_EQ(0x32CD9Au, find("yellowgreen"));
  EXPECT_EQ(0x4F4F2Fu, find("darkslategray"));
  EXPECT_EQ(0xFFFFFFFFu, find("transparent"));
}

TEST_F(CssStyleTest, VeryLongWordsAreReadWithoutOverrun) {
  const std::string longWord(100000, 'a');
  // A long line-style word: the border is still taken.
  check("border: 2px " + longWord + " red", Expect().borders(30, 0x000000FF));
  // A long colour word that is no colour, and a colour padded with spaces.
  check("border: 2px solid " + longWord, Expect());
  check("border: 3pt solid " + std::string(50000, ' ') + "blue" + std::string(50000, ' '),
        Expect().borders(60, 0x00FF0000));
  // A long width word, and a long unit after a number.
  check("border: " + longWord + " solid red", Expect().borders(0, 0x000000FF));
  // The digits are read and the endless unit is ignored, as with any unknown unit.
  Expect widthOnly;
  widthOnly.width[0] = 2;
  widthOnly.hasBorder = 1;
  check("border-top-width: 2" + longWord, widthOnly);
  EXPECT_EQ(0, JPOStyle::parseCSSWidth(nuk::String(longWord.c_str())));
  // A long colour name is simply not found.
  unsigned color = 0;
  EXPECT_FALSE(JPOStyle::colorFromCSS(longWord.c_str(), &color, nullptr));
}

// Converting a double that is out of range or NaN to an integer is undefined in C++, so such
// values have to be caught before the cast: widths stop at the int32 limits and NaN gives 0.
TEST_F(CssStyleTest, ExtremeNumbersStayDefined) {
  EXPECT_EQ(2147483647, JPOStyle::parseCSSWidth(nuk::String("1e300in")));
  // Written as a subtraction because 2147483648 does not fit an int.
  EXPECT_EQ(-2147483647 - 1, JPOStyle::parseCSSWidth(nuk::String("-1e300")));
  EXPECT_EQ(0, JPOStyle::parseCSSWidth(nuk::String("nan")));
  unsigned color = 0;
  EXPECT_TRUE(JPOStyle::colorFromCSS("rgba(0,0,0,1e300)", &color, nullptr));
  // (1 - 1e300) * 255 is far below the int range; held at the lowest int, 0x80000000, its low byte
  // is 0.
  EXPECT_EQ(0u, color >> 24);
  // Only acceptance is tested here; the resulting colour is left open.
  EXPECT_TRUE(JPOStyle::colorFromCSS("hsl(1e300,1e300%,1e300%)", &color, nullptr));
}

}  // namespace
