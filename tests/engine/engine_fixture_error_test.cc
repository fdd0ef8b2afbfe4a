// Malformed fixtures: every refusal names the place, as a line and column
// for JSON syntax errors and as a path for values that break the format.
#include <gtest/gtest.h>

#include <string>

#include "../platform/engine/testing/engine_test_support.h"

namespace {

using engine_test::EngineTest;

// One malformed fixture and the error it must give. The tests compare message as a whole, so it
// has to match the loader's wording to the last character, with the place first where there is one
// to name.
struct ErrorCase {
  const char* name;
  // Held as a string so that its length travels with it: the test passes data() and size(), and
  // the "" case of the Syntax group becomes an input of length 0 rather than a null pointer.
  std::string json;
  std::string message;
};

// Two groups of cases run through this one class: Schema for JSON that parses but breaks the
// fixture format, and Syntax for text that is not JSON. Both have to meet the same promises about
// return code, output and open views.
class FixtureErrorTest : public EngineTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(FixtureErrorTest, IsRefusedWithAMessageNamingThePlace) {
  // A recognisable value that no successful call is expected to produce. If it is still there
  // after the refusal, the engine has not written a half-made or zero handle to the caller's
  // variable.
  uint64_t doc = 0x4242;
  // Taken before the call and compared with the count after it, so a view opened while loading and
  // left behind on the error path shows up as a difference. Comparing with an earlier count avoids
  // assuming that the count starts at zero.
  uint64_t views = EngineOpenViewCount();
  const std::string& json = GetParam().json;
  EXPECT_EQ(ENGINE_EFAILED, EngineOpenFixture(json.data(), json.size(), &doc));
  // The error is read straight after the failed open, before another engine call could replace it.
  // Since message is a std::string, this compares the characters and not the pointers.
  EXPECT_EQ(GetParam().message, EngineLastError());
  EXPECT_EQ(0x4242u, doc);
  EXPECT_EQ(views, EngineOpenViewCount());
}

// Shared by both groups. GoogleTest accepts just letters, digits and underscores in these names
// and wants them unique within a group, so a new case needs a name that is not yet used in its
// list.
std::string caseName(const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; }

// The common ending of messages about unreadable numbers. The cases put the path and the quoted
// value in front, as in items[0].tag: "0x1G" followed by this text. One operand of the + must be a
// std::string, because two character arrays cannot be added.
const char kNumberProblem[] = " is not an unsigned 32-bit number (decimal or 0x hex)";

// Indexes in paths count from 0, and a top-level "items" gives paths without a sections prefix. In
// SecondNumberingOverlapsTheMain, "Hello " takes character ids 0-5 and "world!" 0x6-0xb; a second
// numbering of six characters from 2 covers 0x2-0x7 and so meets 6 and 7. In
// SecondNumberingTooHigh, the second of two characters from 0xFFFFFFFE would need 0xFFFFFFFF.
// TooBig is 2 to the power 32, one above the largest value, and OptionTwice shows that option ids
// are compared as numbers, since "5" and "0x5" collide.
INSTANTIATE_TEST_SUITE_P(
    Schema, FixtureErrorTest,
    testing::Values(
        ErrorCase{"UnknownItemKind", R"({"items":["a",{"foo":1}]})",
                  R"(items[1]: unknown item kind "foo")"},
        ErrorCase{"UnknownItemKindInALaterSection",
                  R"({"sections":[{"items":[]},{"items":["a","b","c",{"foo":1}]}]})",
                  R"(sections[1].items[3]: unknown item kind "foo")"},
        ErrorCase{"TwoKinds", R"({"items":[{"text":"a","object":1}]})",
                  R"(items[0]: more than one item kind ("text" and "object"))"},
        ErrorCase{"NoKind", R"({"items":[{}]})",
                  R"(items[0]: an item object needs a kind ("text", "object", ...))"},
        ErrorCase{"HiddenObject", R"({"items":[{"object":1,"hidden":true}]})",
                  R"(items[0]: "hidden" applies to text items only)"},
        ErrorCase{"SecondOnATag", R"({"items":[{"tag":1,"second":5}]})",
                  R"(items[0]: "second" applies to text items only)"},
        ErrorCase{"UnknownMember", R"({"items":[{"text":"a","colour":1}]})",
                  R"(items[0]: unknown member "colour" of a text item)"},
        ErrorCase{"TextNotAString", R"({"items":[{"text":5}]})",
                  R"(items[0].text: expected a string, found a number)"},
        ErrorCase{"EmptyText", R"({"items":[""]})",
                  "items[0]: a text item needs at least one character"},
        ErrorCase{"HiddenNotABoolean", R"({"items":[{"text":"a","hidden":"yes"}]})",
                  "items[0].hidden: expected true or false, found a string"},
        ErrorCase{"SecondNumberingTooHigh", R"({"items":[{"text":"ab","second":"0xFFFFFFFE"}]})",
                  "items[0].second: the second numbering of 2 characters "
                  "would pass 0xFFFFFFFE"},
        ErrorCase{"SecondNumberingOverlapsTheMain",
                  R"({"items":["Hello ",{"text":"world!","second":2}]})",
                  "items[1].second: the second numbering 0x2-0x7 overlaps "
                  "the item's own character ids 0x6-0xb"},
        ErrorCase{"InvisibleType", R"({"items":[{"invisible":7}]})",
                  "items[0].invisible: must be 240 or 241, not 7"},
        ErrorCase{"BadHex", R"({"items":[{"tag":"0x1G"}]})",
                  std::string(R"(items[0].tag: "0x1G")") + kNumberProblem},
        ErrorCase{"HexTooLong", R"({"items":[{"endtag":"0x123456789"}]})",
                  std::string(R"(items[0].endtag: "0x123456789")") + kNumberProblem},
        ErrorCase{"Negative", R"({"items":[{"tag":-1}]})",
                  "items[0].tag: -1 is out of range (0 to 4294967295)"},
        ErrorCase{"TooBig", R"({"items":[{"tag":4294967296}]})",
                  "items[0].tag: 4294967296 is out of range (0 to 4294967295)"},
        ErrorCase{"Fraction", R"({"items":[{"tag":1.5}]})",
                  "items[0].tag: expected an unsigned 32-bit number, found 1.5"},
        ErrorCase{"ItemNumber", R"({"items":[42]})",
                  "items[0]: an item is a string or an object, found a number"},
        ErrorCase{"ItemsNotAnArray", R"({"sections":[{"items":{}}]})",
                  "sections[0].items: expected an array of items, found an "
                  "object"},
        ErrorCase{"NoSections", R"({"sections":[]})", "sections: a document needs a section"},
        ErrorCase{"SectionNumber", R"({"sections":[5]})",
                  "sections[0]: a section is an object or an array of items, "
                  "found a number"},
        ErrorCase{"SectionMember", R"({"sections":[{"type":0,"itemz":[]}]})",
                  R"(sections[0]: unknown member "itemz" (expected "type" or "items"))"},
        ErrorCase{"SectionType", R"({"sections":[{"type":"zero"}]})",
                  std::string(R"(sections[0].type: "zero")") + kNumberProblem},
        ErrorCase{"Empty", "{}", R"(a fixture needs "sections" or "items")"},
        ErrorCase{"Both", R"({"items":[],"sections":[]})",
                  R"(give either "sections" or "items", not both)"},
        ErrorCase{"TopLevelMember", R"({"items":[],"pages":1})",
                  R"(unknown top-level member "pages" (expected "sections", )"
                  R"("items", "options", "properties" or "chunker"))"},
        ErrorCase{"PropertiesNotAnObject", R"({"items":[],"properties":["Title"]})",
                  "properties: expected an object of names and texts, found an array"},
        ErrorCase{"PropertyNotAString", R"({"items":[],"properties":{"Title":1}})",
                  "properties.Title: expected a string, found a number"},
        ErrorCase{"NotAnObject", "[1]", "a fixture is a JSON object, found an array"},
        ErrorCase{"ChunkerNotABoolean", R"({"items":[],"chunker":1})",
                  "chunker: expected true or false, found a number"},
        ErrorCase{"OptionsNotAnObject", R"({"items":[],"options":[]})",
                  "options: expected an object of option ids, found an array"},
        ErrorCase{"OptionId", R"({"items":[],"options":{"abc":1}})",
                  R"(options: option id "abc" is not a number (decimal or 0x hex))"},
        ErrorCase{"OptionTwice", R"({"items":[],"options":{"5":1,"0x5":2}})",
                  "options: option 5 given twice"},
        ErrorCase{"OptionValue", R"({"items":[],"options":{"286159":"red"}})",
                  std::string(R"(options.286159: "red")") + kNumberProblem},
        ErrorCase{"CharacterSetOption", R"({"items":[],"options":{"1":7}})",
                  "options.1: option 1 is a character set: 0x14B00000 "
                  "(UTF-16) or 1 (Latin-1)"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Syntax, FixtureErrorTest,
    testing::Values(ErrorCase{"MissingComma", R"({"items":["a" "b"]})",
                              "JSON syntax error at line 1, column 15: expected ',' or ']'"},
                    ErrorCase{"TrailingCommaOnLineFour",
                              "{\n  \"items\": [\n    \"a\",\n    {\"object\": 1,}\n  ]\n}",
                              "JSON syntax error at line 4, column 18: expected a member "
                              "name in double quotes"},
                    ErrorCase{"MissingColon", R"({"items" ["a"]})",
                              "JSON syntax error at line 1, column 10: expected ':'"},
                    ErrorCase{"Unterminated", R"({"items":["abc)",
                              "JSON syntax error at line 1, column 11: unterminated string"},
                    ErrorCase{"BadLiteral", R"({"items":[tru]})",
                              "JSON syntax error at line 1, column 11: invalid literal"},
                    ErrorCase{"BadNumber", R"({"items":[{"tag":01}]})",
                              "JSON syntax error at line 1, column 19: expected ',' or '}'"},
                    ErrorCase{"BadEscape", R"({"items":["a\qb"]})",
                              "JSON syntax error at line 1, column 13: invalid escape in a "
                              "string"},
                    ErrorCase{"TextAfterTheDocument", R"({"items":[]} x)",
                              "JSON syntax error at line 1, column 14: unexpected text "
                              "after the document"},
                    ErrorCase{"InvalidUtf8", "{\"items\":[\"\xC3\"]}",
                              "JSON syntax error at line 1, column 12: invalid UTF-8"},
                    ErrorCase{"ColumnsCountCharacters", "{\"items\":[\"\xC3\xA9\" x]}",
                              "JSON syntax error at line 1, column 15: expected ',' or ']'"},
                    ErrorCase{"LoneSurrogateEscape", R"({"items":["a\ud800b"]})",
                              "JSON syntax error at line 1, column 13: lone surrogate in "
                              "a \\u escape"},
                    ErrorCase{"LoneLowSurrogateEscape", R"({"items":["\udc00"]})",
                              "JSON syntax error at line 1, column 12: lone surrogate in "
                              "a \\u escape"},
                    ErrorCase{"NothingAtAll", "",
                              "JSON syntax error at line 1, column 1: unexpected end of "
                              "input, expected a value"},
                    ErrorCase{"Unclosed", "{\"items\":[\n",
                              "JSON syntax error at line 2, column 1: unexpected end of "
                              "input, expected a value"}),
    caseName);

TEST_F(EngineTest, NullInputIsABadParameter) {
  uint64_t doc = 0;
  // The length is 3 and not 0, so the null pointer cannot pass for an empty input. A bad argument
  // has its own code, apart from the ENGINE_EFAILED that malformed content gets.
  EXPECT_EQ(ENGINE_EBADPARAM, EngineOpenFixture(nullptr, 3, &doc));
  // The text {} would itself be refused with ENGINE_EFAILED, as the Empty case shows. Getting
  // ENGINE_EBADPARAM here means that the missing output pointer takes precedence over the fault in
  // the content.
  EXPECT_EQ(ENGINE_EBADPARAM, EngineOpenFixture("{}", 2, nullptr));
  EXPECT_EQ(ENGINE_EBADPARAM, EngineOpenText(nullptr, 3, &doc));
}

}  // namespace
