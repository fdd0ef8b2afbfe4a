// Problems that do not stop an import come in two kinds: warnings, which
// may leave text in clear (an export refuses the file), and notices, which
// leave none. The options' callback hears each with its severity; styles
// are checked, with the name a misspelt one was probably meant to be.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "json/json_test_support.h"
#include "util/param_names.h"

namespace {

// Runs two tables of JSON problems through the importer and checks the line each one produces. The
// first table goes through ANParseAnnosWithOptions, whose callback collects severity and line in a
// vector, and the report's message must then be that same line. The second puts a style on a
// highlight, imports it with importWithReport and looks only at the report. Both rely on a row
// causing at most one problem and on the import succeeding in spite of it, so a new row must keep
// to that. The expected texts are matched as parts of a line, so a row may leave out its end.
struct SeverityCase {
  const char* name;
  const char* json;
  uint32_t severity;  // of the one problem reported
  const char* text;   // what the line says after "warning: " or "notice: "
};

class SeverityTest : public json_test::ImportTest,
                     public ::testing::WithParamInterface<SeverityCase> {};

TEST_P(SeverityTest, EachProblemHasItsSeverity) {
  const SeverityCase& c = GetParam();
  const uint64_t doc = text();
  std::vector<std::pair<uint32_t, std::string>> heard;
  ANNOPARSEOPTIONS options{};
  options.size = sizeof options;
  // The lambda captures nothing and reaches the vector through the context pointer. Each line is
  // copied into a std::string, so it can still be compared once the import has returned.
  options.fn = [](void* context, uint32_t severity, const char* line) {
    static_cast<std::vector<std::pair<uint32_t, std::string>>*>(context)->emplace_back(severity,
                                                                                       line);
  };
  options.context = &heard;
  ANNOPARSEREPORT r{};
  r.size = sizeof r;
  ASSERT_AN_OK(ANParseAnnosWithOptions(doc, c.json, std::strlen(c.json), &options, &r));
  // Has to stop the test when it fails, because heard[0] is read below.
  ASSERT_EQ(1u, heard.size()) << r.message;
  EXPECT_EQ(c.severity, heard[0].first);
  // The severity is checked twice, as the number given to the callback and as the word in the
  // line; joining the word to the text also fixes that the text follows it directly.
  const std::string kind = c.severity == ANSEVERITY_WARNING ? "warning: " : "notice: ";
  EXPECT_NE(std::string::npos, heard[0].second.find(kind + c.text)) << heard[0].second;
  EXPECT_EQ(heard[0].second, r.message) << "the report's message is the same line";
}

constexpr uint32_t kWarning = ANSEVERITY_WARNING;
constexpr uint32_t kNotice = ANSEVERITY_NOTICE;

// The same slip can differ in severity by element: an unknown member is a notice on a highlight
// and a warning on a redaction, where the lost member may have been meant to cover text. The
// element type alone does not decide it, since a reversed range is a warning on a highlight too.
// An element whose "type" is missing or misspelt gives a warning, as it may have been a redaction.
// In the quote row, "9\n" is two units long and the text has 51, so its only occurrence, [49, 51),
// is the very end.
const SeverityCase kSeverityCases[] = {
    {"UnknownMemberOfAHighlight",
     R"([{"type":"hl-text","range":{"acc":1,"accend":2},"style":"color:red","colour":"red"}])",
     kNotice, "the element has an unknown member \"colour\" (it is ignored)"},
    {"UnknownMemberOfARedaction",
     R"([{"type":"redaction","range":{"acc":1,"accend":2},"compund":[]}])", kWarning,
     "the element has an unknown member \"compund\" (did you mean \"compound\"?) (it is "
     "ignored)"},
    {"UnknownRangeMemberOfAHighlight",
     R"([{"type":"hl-text","range":{"acc":1,"accend":2,"end":3},"style":"color:red"}])", kNotice,
     "the range has an unknown member \"end\""},
    {"UnknownRangeMemberOfARedaction",
     R"([{"type":"redaction","range":{"acc":1,"accend":2,"acend":3}}])", kWarning,
     "the range has an unknown member \"acend\" (did you mean \"accend\"?)"},
    {"AnElementWithoutType", R"([{"tpye":"redaction","range":{"acc":1,"accend":2}}])", kWarning,
     "the element has no \"type\" (is \"tpye\" meant to be \"type\"?); the element is skipped"},
    {"AMisspeltType", R"([{"type":"redacton","range":{"acc":1,"accend":2}}])", kWarning,
     "the element's \"type\" \"redacton\" names no element type (did you mean \"redaction\"?)"},
    {"ADroppedProperty",
     R"([{"type":"hl-text","range":{"acc":1,"accend":2},"style":"color:red","properties":{"n":1}}])",
     kNotice, "the property \"n\" is dropped"},
    {"AReversedRange", R"([{"type":"hl-text","range":{"acc":4,"accend":2},"style":"color:red"}])",
     kWarning, "the range [4, 2) is reversed"},
    {"AStyleErrorOnARedaction",
     R"([{"type":"redaction","range":{"acc":1,"accend":2},"style":"colour: red"}])", kWarning,
     "the style's property \"colour\" is unknown (did you mean \"color\"?); it is ignored"},
    {"AQuoteMovedToItsOnlyOccurrence",
     R"([{"type":"redaction","range":{"acc":1,"accend":3,"quote":"9\n"}}])", kNotice,
     "the range's quote is not at [1, 3); it occurs once, at [49, 51), and the range is moved "
     "there"},
    {"AWrappersUnknownMember", R"({"annotations":[],"units":"utf8"})", kWarning,
     "the file has an unknown member \"units\" (it is ignored)"},
};

INSTANTIATE_TEST_SUITE_P(Problems, SeverityTest, ::testing::ValuesIn(kSeverityCases),
                         test_names::ByName());

struct StyleCase {
  const char* name;
  // Pasted into a JSON string as it stands, so it must hold no double quote and no backslash.
  const char* css;
  const char* problem;  // "" none
};

class StyleCheckTest : public json_test::ImportTest,
                       public ::testing::WithParamInterface<StyleCase> {};

// The element is a highlight, so each problem here is expected as a notice; the same kind of
// mistake on a redaction is a warning, as the first table shows.
TEST_P(StyleCheckTest, StylesAreCheckedAsTheyAreRead) {
  const StyleCase& c = GetParam();
  const uint64_t doc = text();
  const std::string json = std::string(R"([{"type":"hl-text","range":{"acc":1,"accend":2},)") +
                           R"("style":")" + c.css + R"("}])";
  const ANNOPARSEREPORT r = importWithReport(doc, json);
  ASSERT_EQ(ANERR_OK, r.result) << r.message;
  // A style without problems must leave the message completely empty, and the checks for a notice
  // below do not apply to it.
  if (*c.problem == '\0') {
    EXPECT_STREQ("", r.message);
    return;
  }
  // One problem and no more, even where the style has further declarations after the faulty one.
  EXPECT_EQ(1u, r.warnings);
  EXPECT_NE(nullptr, std::strstr(r.message, (std::string("notice: ") + c.problem).c_str()))
      << r.message;
}

// Property names are matched with their case, so "Color" is unknown, while the colour name
// "IndianRed" passes in mixed case. A suggestion is given only for a near name: "colour" gets one,
// "opacity" does not. For the "border" shorthand the message quotes the whole value even when one
// part is wrong, so "2px solid rd" is reported in full with "red" suggested for its last part. A
// declaration without a value ends the reading of the style: the "font-style" after it is ignored
// as well, and the single notice covers both.
const StyleCase kStyleCases[] = {
    {"KnownDeclarations",
     "color: #1a1a1a; background-color: rgba(255, 230, 0, 0.4); font-weight: bold; "
     "font-style: italic; text-decoration: underline dotted red; border: 2px solid "
     "rgb(1, 2, 3); border-top-width: 1.5pt; border-left-color: IndianRed",
     ""},
    {"AMisspeltProperty", "colour: red",
     "the style's property \"colour\" is unknown (did you mean \"color\"?); it is ignored"},
    {"APropertyInTheWrongCase", "Color: red",
     "the style's property \"Color\" is unknown (did you mean \"color\"?)"},
    {"AnUnknownPropertyFarFromAny", "opacity: 0.5",
     "the style's property \"opacity\" is unknown; it is ignored"},
    {"AMisspeltColour", "background-color: yelow",
     "the style's \"background-color\" value \"yelow\" is not a colour (did you mean "
     "\"yellow\"?)"},
    {"GreySpeltWithE", "color: grey",
     "the style's \"color\" value \"grey\" is not a colour (did you mean \"gray\"?)"},
    {"NotAColourAtAll", "border-top-color: 12px",
     "the style's \"border-top-color\" value \"12px\" is not a colour"},
    {"NotALength", "border-left-width: thick",
     "the style's \"border-left-width\" value \"thick\" is not a length"},
    {"ALengthInAnUnknownUnit", "border-left-width: 2em",
     "the style's \"border-left-width\" value \"2em\" is not a length (a number and in, cm, mm, "
     "pt, pc or px)"},
    {"AFontWeightKeyword", "font-weight: bld",
     "the style's \"font-weight\" value \"bld\" is not one of its keywords (did you mean "
     "\"bold\"?)"},
    {"ADecorationKeyword", "text-decoration: underlin",
     "the style's \"text-decoration\" value \"underlin\" is not one of its keywords (did you "
     "mean \"underline\"?)"},
    {"ABorderWithoutItsStyle", "border: 2px red",
     "the style's \"border\" value \"2px red\" is not WIDTH STYLE COLOUR"},
    {"ABorderColour", "border: 2px solid rd",
     "the style's \"border\" value \"2px solid rd\" is not a colour (did you mean \"red\"?)"},
    {"ADeclarationWithoutValue", "color: red; font-weight; font-style: italic",
     "the style's declaration \"font-weight\" has no value; it and the declarations after it "
     "are ignored"},
};

INSTANTIATE_TEST_SUITE_P(Styles, StyleCheckTest, ::testing::ValuesIn(kStyleCases),
                         test_names::ByName());

}  // namespace
