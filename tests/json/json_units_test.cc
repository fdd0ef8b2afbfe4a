// How a file's character positions count: UTF-16 units unless a range's
// "unit", the file's wrapper or the import's options say code points or
// UTF-8 bytes of the document's text. A position inside a character fails
// the element, and one past the end says how long the text is.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "json/json_test_support.h"
#include "util/param_names.h"

namespace {

using json_test::storedAnnos;

// "Hi " 0-2, an emoji (UTF-16 3-4, code point 3, UTF-8 3-6), " Zo" 5-7
// (code points 4-6), "\u00eb" (UTF-16 8, code point 7, UTF-8 2 bytes), " "
// then "mail" at UTF-16 10-13, code points 9-12, UTF-8 bytes 13-16; CR LF.
constexpr const char* kText = "Hi \xF0\x9F\x98\x80 Zo\xC3\xAB mail\r\nend\n";

// Each case pairs a JSON text and an option unit with either the UTF-16 range it must store or the
// error code and message part it must give. One parameterized test imports the case, checks code
// and message, then maps the stored start and end back to character positions. Most cases name the
// word "mail" in different units, so they must all end at the same stored range. A separate
// fixture checks the options structure itself.
struct UnitCase {
  const char* name;
  const char* json;
  uint32_t optionUnit;  // ANPOSUNIT_* of the import's options
  uint32_t code;
  uint32_t start, end;  // UTF-16 positions stored (code 0)
  const char* message;  // a part of the report's message ("" none)
};

// ImportTest is no parameterized fixture, so the parameter interface is mixed in here for TEST_P
// and GetParam().
class UnitsTest : public json_test::ImportTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(UnitsTest, PositionsCountInTheirUnit) {
  const UnitCase& c = GetParam();
  const uint64_t doc = text(kText);
  ANNOPARSEOPTIONS options{};
  // The size has to be set before the call; an options structure of another size is refused, as
  // ParseOptionsTest shows.
  options.size = sizeof options;
  options.unit = c.optionUnit;
  ANNOPARSEREPORT r{};
  r.size = sizeof r;
  EXPECT_EQ(c.code, AN(ANParseAnnosWithOptions(doc, c.json, std::strlen(c.json), &options, &r)));
  // An empty expected part matches at the start of whatever message there is, so this line tests
  // nothing in the cases without a message.
  EXPECT_NE(nullptr, std::strstr(r.message, c.message)) << r.message;
  const auto stored = storedAnnos(doc);
  // A refused position must leave no annotation behind. The start and end of such a case are
  // placeholders and are not compared.
  if (c.code != ANERR_OK) {
    EXPECT_TRUE(stored.empty());
    return;
  }
  // Stops the test here unless there is exactly one record, since the next lines index it.
  ASSERT_EQ(1u, stored.size());
  EXPECT_EQ(c.start, json_test::charPosOf(doc, stored[0].anno.list.start));
  // The end is exclusive: "mail" fills UTF-16 positions 10 to 13 and is stored with end 14.
  EXPECT_EQ(c.end, json_test::charPosOf(doc, stored[0].anno.list.end));
}

const UnitCase kUnitCases[] = {
    {"Utf16ByDefault", R"([{"type":"redaction","range":{"acc":10,"accend":14}}])", ANPOSUNIT_UTF16,
     0, 10, 14, ""},
    {"CodePointsOfTheRange",
     R"([{"type":"redaction","range":{"acc":9,"accend":13,"unit":"codepoint"}}])", ANPOSUNIT_UTF16,
     0, 10, 14, ""},
    {"Utf8BytesOfTheRange",
     R"([{"type":"redaction","range":{"unit":"utf8","acc":13,"accend":17}}])", ANPOSUNIT_UTF16, 0,
     10, 14, ""},
    {"TheWrappersUnit",
     R"({"annotations":[{"type":"redaction","range":{"acc":9,"accend":13}}],"unit":"codepoint"})",
     ANPOSUNIT_UTF16, 0, 10, 14, ""},
    {"TheOptionsUnit", R"([{"type":"redaction","range":{"acc":13,"accend":17}}])", ANPOSUNIT_UTF8,
     0, 10, 14, ""},
    {"TheRangeOverTheWrapper",
     R"({"unit":"utf8","annotations":[{"type":"redaction","range":{"acc":10,"accend":14,"unit":"utf16"}}]})",
     ANPOSUNIT_CODEPOINT, 0, 10, 14, ""},
    {"TheWrapperOverTheOptions",
     R"({"unit":"utf16","annotations":[{"type":"redaction","range":{"acc":10,"accend":14}}]})",
     ANPOSUNIT_UTF8, 0, 10, 14, ""},
    {"AfterTheLineBreak",
     R"([{"type":"hl-text","style":"color:red","range":{"acc":19,"accend":22,"unit":"utf8"}}])",
     ANPOSUNIT_UTF16, 0, 16, 19, ""},
    {"TheEmojiWhole", R"([{"type":"redaction","range":{"acc":3,"accend":4,"unit":"codepoint"}}])",
     ANPOSUNIT_UTF16, 0, 3, 5, ""},
    {"InsideAUtf8Sequence", R"([{"type":"redaction","range":{"acc":4,"accend":8,"unit":"utf8"}}])",
     ANPOSUNIT_UTF16, ANERR_NOTFOUND, 0, 0,
     "\"acc\" position 4 is inside a character (in the middle of a UTF-8 sequence); positions "
     "count UTF-8 bytes"},
    {"InsideTheTwoByteLetter", R"([{"type":"redaction","range":{"acc":3,"accend":11}}])",
     ANPOSUNIT_UTF8, ANERR_NOTFOUND, 0, 0, "\"accend\" position 11 is inside a character"},
    {"BetweenTheHalvesOfAPair", R"([{"type":"redaction","range":{"acc":4,"accend":8}}])",
     ANPOSUNIT_UTF16, ANERR_NOTFOUND, 0, 0,
     "\"acc\" position 4 is inside a character (between the halves of a surrogate pair); "
     "positions count UTF-16 units"},
    {"PastTheEndInCodePoints",
     R"([{"type":"redaction","range":{"acc":3,"accend":76,"unit":"codepoint"}}])", ANPOSUNIT_UTF16,
     ANERR_NOTFOUND, 0, 0,
     "\"accend\" position 76 is past the end of the document, whose text is 19 code points long "
     "(code 25)"},
    {"PastTheEndInUtf16", R"([{"type":"redaction","range":{"acc":3,"accend":76}}])",
     ANPOSUNIT_UTF16, ANERR_NOTFOUND, 0, 0,
     "\"accend\" position 76 could not be mapped to the document, whose text is 20 UTF-16 units "
     "long"},
    {"AnUnknownUnit", R"([{"type":"redaction","range":{"acc":3,"accend":4,"unit":"bytes"}}])",
     ANPOSUNIT_UTF16, ANERR_BADPARAM, 0, 0,
     "the range's \"unit\" must be \"utf16\", \"codepoint\" or \"utf8\""},
    {"AWrappersUnknownUnit", R"({"unit":"chars","annotations":[]})", ANPOSUNIT_UTF16,
     ANERR_BADPARAM, 0, 0, "the file's \"unit\" must be \"utf16\", \"codepoint\" or \"utf8\""},
    {"AWrapperWithoutAnnotations", R"({"unit":"utf8"})", ANPOSUNIT_UTF16, ANERR_BADPARAM, 0, 0,
     "line 1, column 1: Invalid JSON data - expected '['."},
    {"AWrappersUnitGivenTwice", R"({"unit":"utf8","annotations":[],"unit":"utf8"})",
     ANPOSUNIT_UTF16, ANERR_BADPARAM, 0, 0, "the file's member \"unit\" is given twice"},
};

INSTANTIATE_TEST_SUITE_P(Units, UnitsTest, ::testing::ValuesIn(kUnitCases), test_names::ByName());

class ParseOptionsTest : public json_test::ImportTest {};

// Each refusal is provoked alone: first a size one byte short with a valid unit, then the right
// size with a unit that is not accepted.
TEST_F(ParseOptionsTest, OptionsOfAnotherSizeOrUnitAreRefused) {
  const uint64_t doc = text(kText);
  // An array and not a pointer, so that sizeof json - 1 is the length of the text without its
  // closing zero.
  const char json[] = R"([{"type":"redaction","range":{"acc":1,"accend":2}}])";
  ANNOPARSEOPTIONS options{};
  options.size = sizeof options - 1;
  EXPECT_EQ(ANERR_BADPARAM,
            AN(ANParseAnnosWithOptions(doc, json, sizeof json - 1, &options, nullptr)));
  options.size = sizeof options;
  options.unit = 3;
  EXPECT_EQ(ANERR_BADPARAM,
            AN(ANParseAnnosWithOptions(doc, json, sizeof json - 1, &options, nullptr)));
  // Checked before the call that succeeds, so the single annotation counted at the end can only
  // come from that one.
  EXPECT_TRUE(storedAnnos(doc).empty());
  // Options and report may both be null; positions then count in the default unit.
  EXPECT_AN_OK(ANParseAnnosWithOptions(doc, json, sizeof json - 1, nullptr, nullptr));
  EXPECT_EQ(1u, storedAnnos(doc).size());
}

}  // namespace
