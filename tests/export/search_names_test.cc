// The "search" property of the search options' annotations: a detector's
// name, or a highlight's pattern while none of its hits meets a redacted
// stretch as a reader sees it; never the pattern that found redacted text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "finder.h"
#include "util/param_names.h"

namespace {

struct NamesCase {
  std::string name;
  std::u16string text;  // U+0000: hidden text, as the document's text gives it
  std::vector<std::pair<int, const char*>> options;
  annofind::Finder::Ranges redacted;  // by the annotation files
  std::vector<std::string> searches;  // the "search" of each hit, in order
};

class SearchNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(SearchNamesTest, NameNoPatternThatFoundRedactedText) {
  const NamesCase& c = GetParam();
  annofind::Finder f;
  std::string error, json;
  for (const auto& [code, value] : c.options) ASSERT_TRUE(f.take(code, value, error)) << error;
  ASSERT_TRUE(f.compile(error)) << error;
  std::vector<uint16_t> text(c.text.begin(), c.text.end());
  ASSERT_TRUE(f.annotate(text, json, error, c.redacted)) << error;
  std::vector<std::string> searches;
  const std::string key = "\"search\": \"";
  for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
    size_t from = at + key.size();
    searches.push_back(json.substr(from, json.find('"', from) - from));
  }
  EXPECT_EQ(c.searches, searches) << json;
}

using namespace std::string_literals;
using anno::kDetect;
using anno::kHighlight;
using anno::kRedact;

const NamesCase kNamesCases[] = {
    {"RedactPatternsByPlace",
     u"Ana Lindqvist",
     {{kRedact, "A\\w+"}, {kRedact, "L[i]nd\\w+"}},
     {},
     {"--redact #1", "--redact #2"}},
    {"DetectorByName", u"mail a@b.org", {{kDetect, "email"}}, {}, {"email"}},
    {"HighlightApart",
     u"Ana met Okafor",
     {{kHighlight, "Ana"}, {kRedact, "Okafor"}},
     {},
     {"Ana", "--redact #1"}},
    {"HighlightInsideARedaction",
     u"memo Lindqvist memo",
     {{kHighlight, "L[i]ndqvist|memo"}},
     {{5, 14}},
     {"--highlight #1", "--highlight #1", "--highlight #1"}},
    {"HighlightTouchingASearchRedaction",
     u"OkaforLindqvist",
     {{kHighlight, "Oka[f]or"}, {kRedact, "Lindqvist"}},
     {},
     {"--highlight #1", "--redact #1"}},
    {"HighlightBesideHiddenText",
     u"Okafor\0\0Lindqvist"s,
     {{kHighlight, "Oka[f]or"}},
     {{8, 17}},
     {"--highlight #1"}},
    {"HighlightBesideASoftHyphen",
     u"Okafor\u00ADLindqvist",
     {{kHighlight, "Oka[f]or"}},
     {{7, 16}},
     {"--highlight #1"}},
    {"HighlightBesideAVisibleSpace",
     u"Okafor Lindqvist",
     {{kHighlight, "Oka[f]or"}},
     {{7, 16}},
     {"Oka[f]or"}},
    {"OnlyTheHighlightThatMeetsOne",
     u"Ana Okafor",
     {{kHighlight, "Ana"}, {kHighlight, "Oka[f]or"}},
     {{4, 10}},
     {"Ana", "--highlight #2"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SearchNamesTest, ::testing::ValuesIn(kNamesCases),
                         test_names::ByName{});

}  // namespace
