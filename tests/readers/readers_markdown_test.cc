// The Markdown reader: the rendered text, not the markup; code as written;
// images as named objects; link targets, inline HTML and front matter
// fields that are no property as hidden text; HTML blocks read as HTML.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/readers_test_support.h"
#include "util/param_names.h"

namespace {

using readers_test::ReaderTest;
using readers_test::Section;
using Sections = std::vector<Section>;
// The type expected of the section that front matter fields end up in. It stands after the body,
// whose type is 0 in these cases.
constexpr uint32_t kProperties = ENGINE_SECTION_PROPERTIES;

// One row of the table. Each expected section is a type and its items in reading order. An item
// without a prefix is visible text, while "link:", "markup:", "hidden:" and "object:" mark the
// other kinds. GoogleTest takes only letters, digits and underscores in a test name, and no
// duplicates within one instantiation.
struct MarkdownCase {
  const char* name;
  std::string markdown;
  Sections expected;
};

class MarkdownTest : public ReaderTest, public testing::WithParamInterface<MarkdownCase> {};

TEST_P(MarkdownTest, ReadsTheRenderedText) {
  uint64_t doc = open(GetParam().markdown, "notes.md");
  // Handle 0 means the open failed, so the test stops here instead of listing the sections of no
  // document.
  ASSERT_NE(0u, doc);
  EXPECT_EQ(GetParam().expected, readers_test::sections(doc));
}

// A single newline inside a paragraph becomes a space ("One two."), but two spaces before it make
// a hard break and so two items. Hidden items stand where they occur and split the visible text:
// "Zoe", the target, then " wrote.", with the line end on the last visible piece. An image without
// alternative text takes the last part of its path, logo.svg. Front matter needs its closing
// dashes; without them the first line is a rule, which yields no text, and the field is plain body
// text.
INSTANTIATE_TEST_SUITE_P(
    Texts, MarkdownTest,
    testing::Values(
        MarkdownCase{"HeadingsAndParagraphs",
                     "# Title\n\nOne\ntwo.\n\nThree  \nfour\n",
                     {{0, {"Title\n", "One two.\n", "Three\n", "four\n"}}}},
        MarkdownCase{"EmphasisIsNoText",
                     "*ilse*@example.org and __bold__",
                     {{0, {"ilse@example.org and bold\n"}}}},
        MarkdownCase{"EscapesAreDecoded",
                     "ilse\\_meyer\\@example.org &amp; &#64;",
                     {{0, {"ilse_meyer@example.org & @\n"}}}},
        MarkdownCase{"CodeIsKept",
                     "Run `a  b` now.\n\n```\nx = 1\n  y\n```\n",
                     {{0, {"Run a  b now.\n", "x = 1\n", "  y\n"}}}},
        MarkdownCase{
            "ListItems", "- one\n- two\n\n1. three\n", {{0, {"one\n", "two\n", "three\n"}}}},
        MarkdownCase{"LinkTargetsAreHidden",
                     "[Zoe](mailto:zoe@example.org) wrote.",
                     {{0, {"Zoe", "link:mailto:zoe@example.org", " wrote.\n"}}}},
        MarkdownCase{"AutolinksToo",
                     "<ann@example.org>",
                     {{0, {"ann@example.org", "link:mailto:ann@example.org", "\n"}}}},
        MarkdownCase{"ImagesAreNamedObjects",
                     "![Chart of *sales*](a/chart.png) ![](b/logo.svg)",
                     {{0, {"object:Chart of sales", " ", "object:logo.svg", "\n"}}}},
        MarkdownCase{"InlineHtmlIsHidden",
                     "a <!-- note --> b",
                     {{0, {"a", "markup:<!-- note -->", " b\n"}}}},
        MarkdownCase{"HtmlBlocksAreReadAsHtml",
                     "<div hidden>\nsecret\n</div>\n\nshown\n",
                     {{0, {"hidden:secret\n", "shown\n"}}}},
        MarkdownCase{"FrontMatter",
                     "---\ntitle: \"Notes\"\nauthor: Ilse\ntags: [a]\n---\nBody\n",
                     {{0, {"markup:tags: [a]\n", "Body\n"}},
                      {kProperties, {"Title: Notes\n", "Author: Ilse\n"}}}},
        MarkdownCase{"AnUnclosedFrontMatterIsARule", "---\ntitle: x\n", {{0, {"title: x\n"}}}},
        MarkdownCase{"Empty", "", {{0, {}}}}),
    test_names::ByName());

}  // namespace
