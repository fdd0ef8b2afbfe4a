// nuk::findJSONSyntaxFault: the first fault of a malformed text as data
// (kind, what was due, offset, the end of a token's well-formed start, the
// open container), and the options that widen what it accepts.
#include <gtest/gtest.h>

#include <string>

#include "anno/nuk/json_syntax.h"
#include "util/param_names.h"

namespace {

using nuk::JSONExpected;
using nuk::JSONFaultKind;
using nuk::JSONSyntaxFault;
using nuk::JSONSyntaxOptions;

// Returns true if the text has a fault, with the details in *fault. Without an options argument
// the default options apply.
bool faultOf(const std::string& text, JSONSyntaxFault* fault,
             const JSONSyntaxOptions& options = JSONSyntaxOptions()) {
  return nuk::findJSONSyntaxFault(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                  options, fault);
}

// The rows below fill these fields by position, so their order must not change without the rows.
struct Case {
  const char* name;
  std::string text;
  JSONFaultKind kind;
  // Byte offset from 0. Faults in numbers point to the start of the number, an unterminated string
  // to its opening quote, a bad escape to its backslash, and a control character to itself.
  size_t offset;
  // One past the well-formed start of a token, or 0 for kinds that have none. In {"a":1.5x} the
  // number starts at 5 and "1.5" ends at 8. A word that begins with no literal, such as tru, has
  // end equal to offset.
  size_t end;
  // The opening bracket of the innermost open container, or 0 at the top level.
  unsigned char container;
  // Also 0 when there is no container, so it has meaning only together with the field above.
  size_t containerOffset;
  JSONExpected expected;
  // The lone surrogate that was read, such as 0xDC01; 0 in the rows for other faults.
  uint16_t unit;
};

class JSONSyntaxFaultTest : public testing::TestWithParam<Case> {};

TEST_P(JSONSyntaxFaultTest, NamesTheFirstFault) {
  const Case& c = GetParam();
  JSONSyntaxFault f;
  // ASSERT stops here when no fault is found, as the fields of f would then tell nothing.
  ASSERT_TRUE(faultOf(c.text, &f));
  EXPECT_EQ(c.kind, f.kind);
  EXPECT_EQ(c.offset, f.offset);
  EXPECT_EQ(c.end, f.end);
  EXPECT_EQ(c.container, f.container);
  EXPECT_EQ(c.containerOffset, f.containerOffset);
  // What was due is compared for these two kinds alone; in the other rows V merely fills the
  // field.
  if (c.kind == JSONFaultKind::kEnd || c.kind == JSONFaultKind::kUnexpected) {
    EXPECT_EQ(c.expected, f.expected);
  }
  EXPECT_EQ(c.unit, f.unit);
}

constexpr auto V = JSONExpected::kValue;
using K = JSONFaultKind;

// In {"a":[1} the brace at 7 is the fault and the array opened at 5 is the container, because the
// innermost one counts. The integer row is one above the largest unsigned 64-bit value: 20 digits
// from offset 1, so end is 21.
INSTANTIATE_TEST_SUITE_P(
    Faults, JSONSyntaxFaultTest,
    testing::Values(
        Case{"ByteOrderMark", "\xEF\xBB\xBF{}", K::kByteOrderMark, 0, 0, 0, 0, V, 0},
        Case{"OnlyWhiteSpace", " \n ", K::kEnd, 3, 0, 0, 0, V, 0},
        Case{"EndInArray", "[1,", K::kEnd, 3, 0, '[', 0, V, 0},
        Case{"EndAfterBrace", " {", K::kEnd, 2, 0, '{', 1, JSONExpected::kMemberNameOrClose, 0},
        Case{"EndAfterComma", "{\"a\":1,", K::kEnd, 7, 0, '{', 0, JSONExpected::kMemberName, 0},
        Case{"EndBeforeColon", "{\"a\"", K::kEnd, 4, 0, '{', 0, JSONExpected::kColon, 0},
        Case{"EndAfterValue", "[[1]", K::kEnd, 4, 0, '[', 0, JSONExpected::kCommaOrClose, 0},
        Case{"TrailingComma", "[1,]", K::kUnexpected, 3, 0, '[', 0, V, 0},
        Case{"MissingColon", "{\"a\" 1}", K::kUnexpected, 5, 0, '{', 0, JSONExpected::kColon, 0},
        Case{"MismatchedBracket", "{\"a\":[1}", K::kUnexpected, 7, 0, '[', 5,
             JSONExpected::kCommaOrClose, 0},
        Case{"SecondValue", "[1] [2]", K::kUnexpected, 4, 0, 0, 0, JSONExpected::kNothing, 0},
        Case{"UnquotedKey", "{a:1}", K::kUnexpected, 1, 0, '{', 0, JSONExpected::kMemberNameOrClose,
             0},
        Case{"Unterminated", "[\"abc", K::kUnterminatedString, 1, 0, '[', 0, V, 0},
        Case{"BackslashAtTheEnd", "[\"a\\", K::kUnterminatedString, 1, 0, '[', 0, V, 0},
        Case{"ControlCharacter", "[\"a\tb\"]", K::kControlCharacter, 3, 0, '[', 0, V, 0},
        Case{"InvalidUTF8", "[\"a\xC3\"]", K::kInvalidUTF8, 3, 0, '[', 0, V, 0},
        Case{"InvalidEscape", "[\"\\x\"]", K::kInvalidEscape, 2, 0, '[', 0, V, 0},
        Case{"ShortUnicodeEscape", "[\"\\u12\"]", K::kShortUnicodeEscape, 2, 0, '[', 0, V, 0},
        Case{"LoneLowSurrogate", "[\"\\udc01\"]", K::kLoneLowSurrogate, 2, 0, '[', 0, V, 0xDC01},
        Case{"LoneHighSurrogate", "[\"\\uD800\\u0041\"]", K::kLoneHighSurrogate, 2, 0, '[', 0, V,
             0xD800},
        Case{"MinusAlone", "[-]", K::kMinusWithoutDigit, 1, 0, '[', 0, V, 0},
        Case{"PointAlone", "[1.]", K::kPointWithoutDigit, 1, 0, '[', 0, V, 0},
        Case{"EmptyExponent", "[1e+]", K::kExponentWithoutDigit, 1, 0, '[', 0, V, 0},
        Case{"LeadingZero", "[-01]", K::kLeadingZero, 1, 3, '[', 0, V, 0},
        Case{"NumberRunsOn", "{\"a\":1.5x}", K::kNumberRunsOn, 5, 8, '{', 0, V, 0},
        Case{"IntegerRange", "[18446744073709551616]", K::kIntegerRange, 1, 21, '[', 0, V, 0},
        Case{"DoubleRange", "-1e309", K::kDoubleRange, 0, 6, 0, 0, V, 0},
        Case{"WordRunsOnFromALiteral", "[truex]", K::kLiteral, 1, 5, '[', 0, V, 0},
        Case{"WordOfNoLiteral", "[tru]", K::kLiteral, 1, 1, '[', 0, V, 0}),
    test_names::ByName());

TEST(JSONSyntaxCheck, WellFormedTextsHaveNoFault) {
  // These sit at the edges of the range checks: 18446744073709551615 is the largest integer
  // accepted, and 1e-400 is no fault although 1e309 is one.
  for (const char* text :
       {"{}", " [ ] ", "{\"a\":[1,-0.5e+3,true,false,null,\"\\u00e9\\uD83D\\uDE00\"]}\r\n", "0",
        "\"x\"", "1e-400", "18446744073709551615", "-9223372036854775808"}) {
    JSONSyntaxFault f;
    EXPECT_FALSE(faultOf(text, &f)) << text;
  }
}

TEST(JSONSyntaxCheck, OptionsWidenWhatIsAccepted) {
  const std::string deep = std::string(5, '[') + std::string(5, ']');
  JSONSyntaxOptions shallow;
  // Four levels are allowed, so the fifth bracket, at offset 4, is the fault.
  shallow.maxDepth = 4;
  JSONSyntaxFault f;
  ASSERT_TRUE(faultOf(deep, &f, shallow));
  EXPECT_EQ(JSONFaultKind::kTooDeep, f.kind);
  EXPECT_EQ(4u, f.offset);
  EXPECT_FALSE(faultOf(deep, &f)) << "no depth limit by default";

  // Without range checks the walk goes on past the numbers to the next fault.
  JSONSyntaxOptions noRanges;
  noRanges.numberRanges = false;
  // The first number takes offsets 1 to 5 and the second 8 to 27, which puts the x at 30. With
  // range checks on, the walk would have stopped at 1.
  ASSERT_TRUE(faultOf("[1e999, 99999999999999999999, x]", &f, noRanges));
  EXPECT_EQ(JSONFaultKind::kLiteral, f.kind);
  EXPECT_EQ(30u, f.offset);
  EXPECT_FALSE(faultOf("[1e999]", &f, noRanges));
}

}  // namespace
