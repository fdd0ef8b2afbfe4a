// Which section an area position's page starts on (ANGetAreaSection), and
// the import's warning for an area on a page the document lacks: pages
// are counted as a reader counts them, so the continuation sections of a
// page that outgrew a section start no page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anno/engine.h"
#include "util/param_names.h"
#include "util/testutil.h"

namespace {

using anno_test::AnnoTest;

constexpr uint32_t kNone = 0xFFFFFFFFu;  // ANERR_NOTFOUND expected

struct PageCase {
  std::string name;
  std::string text;             // a plain text (form feeds start pages)
  std::vector<uint32_t> pages;  // page → the section it starts on, kNone: none
};

// A text of `n` characters on one line: it outgrows a section of 65,536
// positions into continuation sections.
std::string longLine(size_t n) { return std::string(n, 'a') + "\n"; }

class AreaPageTest : public AnnoTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(AreaPageTest, PagesStartOnTheirFirstSection) {
  const PageCase& c = GetParam();
  const uint64_t doc = openText(c.text);
  for (uint32_t page = 0; page < c.pages.size(); ++page) {
    uint32_t section = 77;
    uint32_t rc = AN(ANGetAreaSection(doc, page, &section));
    if (c.pages[page] == kNone) {
      EXPECT_EQ(ANERR_NOTFOUND, rc) << "page " << page;
    } else {
      ASSERT_EQ(ANERR_OK, rc) << "page " << page;
      EXPECT_EQ(c.pages[page], section) << "page " << page;
    }
  }
  // As many pages as the warning of the import allows.
  for (uint32_t page = 0; page < c.pages.size(); ++page) {
    const std::string json = R"([{"type": "redaction", "range": {"type": "rect", "page": )" +
                             std::to_string(page) +
                             R"(, "left": 1, "top": 1, "right": 9, "bottom": 9}}])";
    ANNOPARSEREPORT report{};
    report.size = sizeof report;
    ASSERT_AN_OK(ANParseAnnosWithReport(doc, json.data(), json.size(), &report));
    EXPECT_EQ(c.pages[page] == kNone ? 1u : 0u, report.warnings)
        << "page " << page << ": " << report.message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AreaPageTest,
    ::testing::Values(PageCase{"OnePage", "one page\n", {0, kNone}},
                      PageCase{"FormFeeds", "one\ftwo\fthree\n", {0, 1, 2, kNone}},
                      // Sections 0, 1 (continuation), 2: page 1 is section 2.
                      PageCase{"ALongFirstPage", longLine(70000) + "\fsecond\n", {0, 2, kNone}},
                      // Sections 0, 1, 2 (continuations), 3, 4 (continuation), 5.
                      PageCase{"LongPagesBetweenShortOnes",
                               longLine(140000) + "\f" + longLine(70000) + "\fthird\n",
                               {0, 3, 5, kNone}}),
    test_names::ByName());

class AreaSectionTest : public AnnoTest {};

// A document whose first section is not a paged one counts sections.
TEST_F(AreaSectionTest, AreaPositionsOfUnpagedDocumentsCountSections) {
  const uint64_t doc = openFixture(R"({"sections": [{"type": 5, "items": ["a"]},
                                                   {"type": 0, "items": ["b"]}]})");
  uint32_t section = 77;
  ASSERT_AN_OK(ANGetAreaSection(doc, 1, &section));
  EXPECT_EQ(1u, section);
  EXPECT_EQ(ANERR_NOTFOUND, AN(ANGetAreaSection(doc, 2, &section)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANGetAreaSection(doc, 0, nullptr)));
}

}  // namespace
