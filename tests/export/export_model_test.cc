// What anno-export makes of a document's own text and places: control
// characters in the text format, redactions that cut a surrogate pair in
// every format, area annotations on the page the reader counts, and where
// the html panel says a redaction starts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "anno/engine.h"
#include "export_job.h"
#include "export_model.h"
#include "render.h"
#include "util/param_names.h"
#include "util/record_builders.h"

namespace {

using annoexport::ExportModel;
using annoexport::Format;

const Format kFormats[] = {Format::Html, Format::Text, Format::Trace, Format::Json};
const char kBlock[] = "\xE2\x96\x88";
const char kReplacement[] = "\xEF\xBF\xBD";

// The export of the plain text `text` with `annotations` imported and
// `added` highlights added through the API, in `format`.
std::string exportOf(const std::string& text, const std::string& annotations, Format format,
                     const std::vector<ANNOLISTRECORD>& added = {}) {
  uint64_t doc = 0;
  EXPECT_EQ(0u, EngineOpenText(text.data(), text.size(), &doc)) << EngineLastError();
  EXPECT_EQ(ANERR_OK, ANInit(doc, nullptr, nullptr, 0));
  if (!annotations.empty()) {
    EXPECT_EQ(ANERR_OK, ANParseAnnos(doc, annotations.c_str())) << annotations;
  }
  for (const ANNOLISTRECORD& r : added) EXPECT_EQ(ANERR_OK, ANAddAnno(doc, ANTYPE_HILITE, &r));
  ExportModel model;
  EXPECT_EQ(0u, annoexport::collectExport(doc, model));
  std::ostringstream out;
  switch (format) {
    case Format::Html:
      annoexport::renderHtml(model, out, "t");
      break;
    case Format::Text:
      annoexport::renderText(model, out, false);
      break;
    case Format::Trace:
      annoexport::renderTrace(model, out);
      break;
    case Format::Json:
      annoexport::renderJson(model, out, "t");
      break;
    case Format::Pdf: {
      uint64_t bates = 1;
      std::string error;
      EXPECT_TRUE(annoexport::renderPdf(model, out, "t", {}, &bates, error)) << error;
      break;
    }
  }
  ANClearUserData(doc);
  ANDeInit(doc);
  EngineCloseDocument(doc);
  return out.str();
}

struct ControlCase {
  std::string name;
  std::string text;  // one line of a plain text
  std::string want;  // its line in the text format
};

class TextControlsTest : public ::testing::TestWithParam<ControlCase> {};

// Shown plainly and highlighted alike: a highlight's colours must not let
// the document's own sequences through either.
TEST_P(TextControlsTest, DocumentControlsAreWrittenAsControlPictures) {
  const ControlCase& c = GetParam();
  EXPECT_EQ("--- page 1 ---\n" + c.want, exportOf(c.text, "[]", Format::Text));
  const std::string marked =
      R"([{"type": "hl-text", "style": "color: #f00", "range": {"acc": 0, "accend": )" +
      std::to_string(c.text.size() - 1) + "}}]";
  const std::string out = exportOf(c.text, marked, Format::Text);
  EXPECT_EQ(std::string::npos, out.find('\x1b')) << out;
  EXPECT_EQ(std::string::npos, out.find("\xC2\x9B")) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TextControlsTest,
    ::testing::Values(ControlCase{"ColourSequence", "a\x1b[31mred\x1b[0m\n",
                                  "a\xE2\x90\x9B[31mred\xE2\x90\x9B[0m\n"},
                      ControlCase{"WindowTitle", "\x1b]0;owned\x07text\n",
                                  "\xE2\x90\x9B]0;owned\xE2\x90\x87text\n"},
                      ControlCase{"EightBitCsi",
                                  "x\xC2\x9B"
                                  "2Jy\n",
                                  "x\xE2\x90\x9B[2Jy\n"},
                      ControlCase{"BackspacesAndDelete", "ab\b\bXY\x7F\n",
                                  "ab\xE2\x90\x88\xE2\x90\x88XY\xE2\x90\xA1\n"},
                      ControlCase{"NulAndBell", std::string("a\0b\x07", 4) + "\n",
                                  "a\xE2\x90\x80"
                                  "b\xE2\x90\x87\n"},
                      ControlCase{"LayoutStays", "a\tb\r\n", "a\tb\r\n"}),
    test_names::ByName());

struct CutCase {
  std::string name;
  int acc, accend;   // over "A😀B😀C\n": the emoji are units 1-2 and 4-5
  std::string want;  // the text format's line
};

// A highlight of characters [acc, accend) of the first line.
ANNOLISTRECORD onFirstLine(int acc, int accend, uint32_t display) {
  return record_builders::hilite(1, ANNOPOS{0, static_cast<uint32_t>(acc), 0, 0},
                                 ANNOPOS{0, static_cast<uint32_t>(accend), 0, 0}, nullptr, display);
}

// The import refuses a range that cuts a character; a host that adds one
// through the API gets the whole character redacted.
class SurrogateCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(SurrogateCutTest, ARangeThatCutsAPairRedactsTheWholeCharacter) {
  const CutCase& c = GetParam();
  const std::string text =
      "A\xF0\x9F\x98\x80"
      "B\xF0\x9F\x98\x80"
      "C\n";
  const std::vector<ANNOLISTRECORD> cut = {onFirstLine(c.acc, c.accend, ANDISPLAY_REDACTION)};
  EXPECT_EQ("--- page 1 ---\n" + c.want + "\n", exportOf(text, "", Format::Text, cut));
  for (Format f : kFormats) {
    const std::string out = exportOf(text, "", f, cut);
    EXPECT_EQ(std::string::npos, out.find(kReplacement)) << "format " << static_cast<int>(f);
  }
  const std::string html = exportOf(text, "", Format::Html, cut);
  EXPECT_EQ(std::string::npos, html.find("title=\"Redacted\"></span>")) << "an empty redacted run";
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, SurrogateCutTest,
    ::testing::Values(
        CutCase{"LowHalf", 2, 3,
                std::string("A") + kBlock +
                    "B\xF0\x9F\x98\x80"
                    "C"},
        CutCase{"HighHalf", 1, 2,
                std::string("A") + kBlock +
                    "B\xF0\x9F\x98\x80"
                    "C"},
        CutCase{"WholePair", 1, 3,
                std::string("A") + kBlock +
                    "B\xF0\x9F\x98\x80"
                    "C"},
        CutCase{"BothEndsCut", 2, 5, std::string("A") + kBlock + kBlock + kBlock + "C"},
        CutCase{"EndCut", 3, 5, std::string("A\xF0\x9F\x98\x80") + kBlock + kBlock + "C"}),
    test_names::ByName());

// A highlight that ends or starts between the halves of a pair does not
// split the character: it is written whole, with the run of its first half.
TEST(SurrogateCutHighlightTest, APairCutByAHighlightStaysWhole) {
  const std::string text =
      "A\xF0\x9F\x98\x80"
      "B\xF0\x9F\x98\x80"
      "C\n";
  for (auto [acc, accend] : {std::pair{2, 4}, std::pair{1, 2}, std::pair{3, 5}}) {
    const std::vector<ANNOLISTRECORD> marked = {onFirstLine(acc, accend, 0xA1)};
    for (Format f : kFormats) {
      const std::string out = exportOf(text, "", f, marked);
      EXPECT_EQ(std::string::npos, out.find(kReplacement))
          << "[" << acc << ", " << accend << ") format " << static_cast<int>(f) << "\n"
          << out;
    }
    const std::string plain = exportOf(text, "", Format::Text, marked);
    EXPECT_EQ(2u, [&] {
      size_t n = 0;
      for (size_t at = plain.find("\xF0\x9F\x98\x80"); at != std::string::npos;
           at = plain.find("\xF0\x9F\x98\x80", at + 1))
        ++n;
      return n;
    }()) << plain;
  }
}

// A first page longer than a section: page 1 is the text after the form
// feed, not the first page's continuation.
TEST(ExportAreaPageTest, AnAreaLiesOnThePageItNames) {
  const std::string text = std::string(70000, 'x') + "\n\fsecond\n";
  const std::string area =
      R"([{"type": "redaction", "range": {"type": "rect", "page": 1, "left": 1, "top": 1, "right": 20, "bottom": 20}}])";
  const std::string out = exportOf(text, area, Format::Text);
  const size_t second = out.find("--- page 2 ---\n");
  ASSERT_NE(std::string::npos, second);
  EXPECT_NE(std::string::npos, out.find("[area redaction at 1,1", second)) << out.substr(second);
  const std::string json = exportOf(text, area, Format::Json);
  const size_t page2 = json.find("{\"page\": 2");
  ASSERT_NE(std::string::npos, page2);
  EXPECT_LT(page2, json.find("\"areas\": [{")) << "the area is on the second page";
  const std::string html = exportOf(text, area, Format::Html);
  EXPECT_LT(html.find("id=\"page-2\""), html.find("class=\"area redacted")) << "html";
}

struct PanelCase {
  std::string name;
  std::string text;  // "Zorblat" is the word redacted, at `acc`
  int acc;
  std::string label;  // of the redaction, "" none
  std::string where;  // the panel's position of it
};

class RedactionPanelTest : public ::testing::TestWithParam<PanelCase> {};

// The html panel lists a redaction under its label (or "Redacted") with
// where a reader finds it, never with its text.
TEST_P(RedactionPanelTest, ListsTheRedactionByLabelAndPosition) {
  const PanelCase& c = GetParam();
  const std::string redaction = R"([{"type": "redaction", "range": {"acc": )" +
                                std::to_string(c.acc) + R"(, "accend": )" +
                                std::to_string(c.acc + 7) + "}" +
                                (c.label.empty() ? "" : R"(, "label": ")" + c.label + "\"") + "}]";
  const std::string html = exportOf(c.text, redaction, Format::Html);
  EXPECT_EQ(std::string::npos, html.find("Zorblat")) << html;
  EXPECT_NE(std::string::npos, html.find("<span class=\"where\">" + c.where + "</span>")) << html;
  const std::string group = c.label.empty() ? "Redacted" : c.label;
  EXPECT_NE(std::string::npos, html.find("<summary>" + group + "<span class=\"count\">1</span>"))
      << html;
  const std::string title = c.label.empty() ? "Redacted" : "Redacted: " + c.label;
  EXPECT_NE(
      std::string::npos,
      html.find("data-first=\"1\"" + (c.label.empty() ? "" : " data-label=\"" + c.label + "\"") +
                " title=\"" + title + "\">"))
      << html;
}

INSTANTIATE_TEST_SUITE_P(
    Places, RedactionPanelTest,
    ::testing::Values(PanelCase{"Ascii", "one Zorblat two\n", 4, "", "page 1, character 5"},
                      PanelCase{"AfterEmoji", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80 Zorblat\n", 5,
                                "name", "page 1, character 4"},
                      PanelCase{"CrLfIsOneLineEnd", "a\r\nb\r\nZorblat\n", 6, "",
                                "page 1, character 5"},
                      PanelCase{"OnTheSecondPage", "first\n\fZorblat\n", 7, "personal data",
                                "page 2, character 8"},
                      PanelCase{"ThousandsGrouped", std::string(1500, 'x') + " Zorblat\n", 1501, "",
                                "page 1, character 1,502"}),
    test_names::ByName());

}  // namespace
