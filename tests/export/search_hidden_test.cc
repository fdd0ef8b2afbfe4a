// Searches over documents with hidden text: what a hidden run, a hidden
// element, a link target or a property holds is found, what hidden text
// splits is found joined, and a hit found in both views is one hit.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "anno/engine.h"
#include "anno/nuk/utf8_encoder.h"
#include "finder.h"
#include "util/param_names.h"

namespace {

// Opens a small document from memory, takes its text from the engine, runs the case's searches
// over it and compares the text of the hits with what is expected. The fixture keeps the open
// document: read() stores its handle and TearDown() closes it. A finder takes its options first,
// is compiled next and then searches. The last test opens no document; it fills in a DocumentText
// by hand and looks at the JSON that annotate() writes.
struct HiddenCase {
  const char* name;
  std::string bytes;
  const char* file;  // its name, from which the format is found
  // Option codes with their values, given to Finder::take in this order.
  std::vector<std::pair<int, const char*>> searches;
  std::vector<std::string> found;  // the text of each hit, hidden text in place
};

// Turns the units from `from` up to, but not including, `to` into UTF-8. Each unit is taken as a
// whole code point, so the text must hold no surrogate pairs; the documents here have none.
std::string utf8(const std::vector<uint16_t>& units, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) nuk::UTF8Encoder::appendCodePoint(&out, units[i]);
  return out;
}

class HiddenSearch : public testing::TestWithParam<HiddenCase> {
 protected:
  // gtest calls this after a failed assertion too, so an opened document is closed however the
  // test ends.
  void TearDown() override {
    if (doc_ != 0) EngineCloseDocument(doc_);
  }
  // The document's text, or a failed test.
  void read(annofind::DocumentText& text) {
    const HiddenCase& c = GetParam();
    // The handle goes straight into doc_, so TearDown() closes the document even when reading its
    // text fails below. ASSERT_ macros need a function that returns void, so the text comes back
    // through a parameter.
    ASSERT_EQ(ENGINE_OK,
              EngineOpenMemory(c.bytes.data(), c.bytes.size(), c.file, nullptr, nullptr, &doc_))
        << EngineLastError();
    std::string error;
    ASSERT_TRUE(annofind::documentText(doc_, text, error)) << error;
  }
  // Zero while no document is open.
  uint64_t doc_ = 0;
};

TEST_P(HiddenSearch, FindsWhatHiddenTextHolds) {
  const HiddenCase& c = GetParam();
  annofind::DocumentText text;
  // A failed ASSERT_ inside read() leaves only read() itself; this wrapper ends the test as well,
  // before a missing text is searched.
  ASSERT_NO_FATAL_FAILURE(read(text));
  annofind::Finder finder;
  std::string error;
  for (const auto& [code, value] : c.searches) ASSERT_TRUE(finder.take(code, value, error));
  ASSERT_TRUE(finder.compile(error)) << error;
  std::vector<annofind::Finder::Found> found;
  std::vector<size_t> counts;
  ASSERT_TRUE(finder.find(text, found, counts, error)) << error;
  std::vector<std::string> got;
  for (const auto& f : found) got.push_back(utf8(text.units, f.hit.start, f.hit.end));
  EXPECT_EQ(c.found, got);
  size_t total = 0;
  for (size_t n : counts) total += n;
  // A hit dropped as a double of another, or because it lies inside a longer one, must be gone
  // from the counts too.
  EXPECT_EQ(found.size(), total);
}

constexpr int kDetect = anno::kDetect;
constexpr int kRedact = anno::kRedact;

// In AHitWithinTheJoinedHitGoes the stored text is "Lindqvist Lindqvist", 19 units, of which 4 to
// 13 are hidden. The reader's view joins the rest into one "Lindqvist", a hit from 0 to 19. The
// stored view has hits from 0 to 9 and from 10 to 19, both inside that one, so a single hit is
// left. Two HTML cases write the @ as a character reference, so their addresses are found only in
// decoded text.
INSTANTIATE_TEST_SUITE_P(
    Documents, HiddenSearch,
    testing::Values(
        HiddenCase{"AddressInAHiddenRun",
                   R"({"sections": [["Call ", {"text": "ana@example.org", "hidden": true},)"
                   R"( " today"]]})",
                   "a.json",
                   {{kDetect, "email"}},
                   {"ana@example.org"}},
        HiddenCase{"AddressJoinedAcrossAHiddenRun",
                   R"({"sections": [["ana.lind", {"text": "XX", "hidden": true},)"
                   R"( "qvist@example.org"]]})",
                   "a.json",
                   {{kDetect, "email"}},
                   {"ana.lindXXqvist@example.org"}},
        HiddenCase{
            "ShownAndHiddenAddressesInOrder",
            R"({"sections": [["bo@example.org ", {"text": "cy@example.org", "hidden": true},)"
            R"( " dee@example.org"]]})",
            "a.json",
            {{kDetect, "email"}},
            {"bo@example.org", "cy@example.org", "dee@example.org"}},
        HiddenCase{"AHitOfBothViewsIsOneHit",
                   R"({"sections": [["ana.lind", {"text": "XX", "hidden": true}, "qvist"]]})",
                   "a.json",
                   {{kRedact, "qvist"}},
                   {"qvist"}},
        HiddenCase{"AHitWithinTheJoinedHitGoes",
                   R"({"sections": [["Lind", {"text": "qvist Lind", "hidden": true}, "qvist"]]})",
                   "a.json",
                   {{kRedact, "Lind\\w+"}},
                   {"Lindqvist Lindqvist"}},
        HiddenCase{"HtmlHiddenElement",
                   "<p>Call (<span hidden>zoe&#64;example.org</span>) now</p>",
                   "page.html",
                   {{kDetect, "email"}},
                   {"zoe@example.org"}},
        HiddenCase{"HtmlInlineDisplayNone",
                   "<p>x</p><div style=\"display: none\">ilse&#x40;example.org</div>",
                   "page.html",
                   {{kDetect, "email"}},
                   {"ilse@example.org"}},
        HiddenCase{"HtmlAddressSplitByAHiddenElement",
                   "<p>ana.lind<span hidden>XX</span>qvist@example.org</p>",
                   "page.html",
                   {{kDetect, "email"}},
                   {"ana.lindXXqvist@example.org"}},
        HiddenCase{"HtmlPropertiesAreSearched",
                   "<html><head><title>To ana@example.org</title>"
                   "<meta name=\"author\" content=\"bo@example.org\"></head>"
                   "<body><p>x</p></body></html>",
                   "page.html",
                   {{kDetect, "email"}},
                   {"ana@example.org", "bo@example.org"}},
        HiddenCase{"MarkdownLinkTarget",
                   "Write [to me](mailto:cy@example.org).\n",
                   "note.md",
                   {{kDetect, "email"}},
                   {"cy@example.org"}}),
    test_names::ByName());

// The annotation file quotes hidden text as the module numbers it (U+0000
// a unit) and numbers the hits of both views as one search's.
TEST(HiddenSearchAnnotations, QuoteHiddenUnitsAsTheModuleNumbersThem) {
  annofind::DocumentText text;
  text.units = {'a', '@', 'b', '.', 'o', 'r', 'g', ' ', 'c', '@', 'd', '.', 'o', 'r', 'g'};
  // One mark per unit, in step with the units; 0 is shown text.
  text.hidden.assign(text.units.size(), 0);
  // The space at 7 stays shown, so just the seven units of the second address are hidden.
  std::fill(text.hidden.begin() + 8, text.hidden.end(), ENGINE_HIDDEN_DELETION);
  annofind::Finder finder;
  std::string error, json;
  ASSERT_TRUE(finder.take(anno::kDetect, "email", error));
  ASSERT_TRUE(finder.compile(error)) << error;
  ASSERT_TRUE(finder.annotate(text, json, error)) << error;
  EXPECT_NE(std::string::npos, json.find(R"("acc": 0, "accend": 7, "quote": "a@b.org")")) << json;
  // The raw string keeps its backslashes: this looks for seven JSON escapes, one for each hidden
  // unit from 8 to 14.
  EXPECT_NE(std::string::npos, json.find(R"("acc": 8, "accend": 15, "quote": )"
                                         R"("\u0000\u0000\u0000\u0000\u0000\u0000\u0000")"))
      << json;
  // The shown address is in both views but counts once, so the total is 2, not 3.
  EXPECT_NE(std::string::npos, json.find(R"("hit": "1 of 2")")) << json;
  EXPECT_NE(std::string::npos, json.find(R"("hit": "2 of 2")")) << json;
  EXPECT_EQ(std::string::npos, json.find("c@d")) << json;
}

}  // namespace
