// Utf8Writer, the one pass from code points to the output's UTF-8: html's
// references, the text format's control pictures (a carriage return kept
// only just before a line feed, whatever comes between the calls), and
// nothing changed without escaping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utf.h"
#include "util/param_names.h"

namespace {

using annoexport::Escape;

struct WriterCase {
  const char* name;
  Escape escape;
  std::u32string in;
  std::string out;
};

class Utf8WriterTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(Utf8WriterTest, WritesAndEscapesInOnePass) {
  const WriterCase& c = GetParam();
  std::string out = "[";
  {
    annoexport::Utf8Writer writer(out, c.escape);
    for (char32_t cp : c.in) writer.put(cp);
  }  // a carriage return still waiting is written by the destructor
  EXPECT_EQ("[" + c.out, out);
}

const WriterCase kWriterCases[] = {
    {"PlainAsUtf8", Escape::None, U"a<&\r\x1b\u00e9\U0001D11E",
     "a<&\r\x1b\xC3\xA9\xF0\x9D\x84\x9E"},
    {"HtmlSpecials", Escape::Html, U"<a href='x'>&\"</a>",
     "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;"},
    {"HtmlLeavesControls", Escape::Html, U"\r\n\x1b\x7f\u009b", "\r\n\x1b\x7f\xC2\x9B"},
    {"ControlsLayoutStays", Escape::Controls, U"a\tb\nc\fd", "a\tb\nc\fd"},
    {"ControlsAsPictures", Escape::Controls, U"\x1b[1m\x07\x7f",
     "\xE2\x90\x9B[1m\xE2\x90\x87\xE2\x90\xA1"},
    {"C1AsEscapeAndItsSevenBitForm", Escape::Controls, U"\u009b2J\u0085",
     "\xE2\x90\x9B[2J\xE2\x90\x9B"
     "E"},
    {"ReturnBeforeLineFeedStays", Escape::Controls, U"a\r\nb", "a\r\nb"},
    {"ReturnAloneIsAPicture", Escape::Controls, U"a\rb",
     "a\xE2\x90\x8D"
     "b"},
    {"ReturnsBeforeOneLineFeed", Escape::Controls, U"\r\r\n", "\xE2\x90\x8D\r\n"},
    {"ReturnAtTheEnd", Escape::Controls, U"a\r", "a\xE2\x90\x8D"},
    {"ControlsLeaveOtherCharacters", Escape::Controls, U"<\u00a0\u2588", "<\xC2\xA0\xE2\x96\x88"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Utf8WriterTest, ::testing::ValuesIn(kWriterCases),
                         test_names::ByName());

}  // namespace
