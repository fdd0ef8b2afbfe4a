// The HTML reader: what a browser shows becomes text items (blocks end
// lines, cells are items, character references decoded), what it does not
// show is hidden text or nothing, images are named objects, and the head
// gives the properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/readers_test_support.h"
#include "util/param_names.h"

namespace {

using readers_test::ReaderTest;
using readers_test::Section;
using Sections = std::vector<Section>;
constexpr uint32_t kProperties = ENGINE_SECTION_PROPERTIES;

struct HtmlCase {
  const char* name;
  std::string html;
  // Kind 0 stands for the text of the page and kProperties for what the head supplies; a page
  // without such properties has just the first.
  Sections expected;
};

class HtmlTest : public ReaderTest, public testing::WithParamInterface<HtmlCase> {};

// A document handle of 0 means that the page was not opened, so the test stops there and does not
// go on to read sections.
TEST_P(HtmlTest, ReadsWhatABrowserShows) {
  uint64_t doc = open(GetParam().html, "page.html");
  ASSERT_NE(0u, doc);
  EXPECT_EQ(GetParam().expected, readers_test::sections(doc));
}

// White space collapses across items: in HiddenAttribute the space before the span comes out in "
// too\n", so the shown items alone read "shown too". An empty table cell still gives its item,
// here "\n", which keeps the columns in step. Style properties are matched by their whole name, so
// "mydisplay:none" hides nothing. A link within the page, "#top", gives no link item. An image
// takes its alt text, or else the last segment of its path. An empty page keeps one section
// without items.
INSTANTIATE_TEST_SUITE_P(
    Pages, HtmlTest,
    testing::Values(
        HtmlCase{"BlocksEndLines",
                 "<h1>Title</h1><p>One\n  two</p><div>Three</div>",
                 {{0, {"Title\n", "One two\n", "Three\n"}}}},
        HtmlCase{
            "InlineElementsJoin", "<p>ilse<b>@</b>example.org</p>", {{0, {"ilse@example.org\n"}}}},
        HtmlCase{"CharacterReferences",
                 "<p>zoe&#64;example.org &#x40; &amp; &eacute;&nbsp;x</p>",
                 {{0, {"zoe@example.org @ & \xC3\xA9\xC2\xA0x\n"}}}},
        HtmlCase{"LineBreaks", "<p>a<br>b<br><br>c</p>", {{0, {"a\n", "b\n", "\n", "c\n"}}}},
        HtmlCase{"ListItems", "<ul><li>one</li><li>two</li></ul>", {{0, {"one\n", "two\n"}}}},
        HtmlCase{"TableCellsAreItems",
                 "<table><tr><th>Name</th><th>Phone</th></tr><tr><td>Ann</td><td></td></tr>"
                 "</table>",
                 {{0, {"Name\t", "Phone\n", "Ann\t", "\n"}}}},
        HtmlCase{
            "PreformattedTextKeepsItsSpaces", "<pre>  a  b\n c</pre>", {{0, {"  a  b\n", " c\n"}}}},
        HtmlCase{"ScriptStyleTemplateAndCommentsAreNoText",
                 "<p>a<script>s()</script><style>p{}</style><template>t</template><!-- c -->b</p>",
                 {{0, {"ab\n"}}}},
        HtmlCase{"HiddenAttribute",
                 "<p>shown <span hidden>secret</span> too</p>",
                 {{0, {"shown", "hidden:secret", " too\n"}}}},
        HtmlCase{"AriaHidden",
                 "<p aria-hidden=\"TRUE\">x</p><p aria-hidden=\"false\">y</p>",
                 {{0, {"hidden:x\n", "y\n"}}}},
        HtmlCase{"InlineStyles",
                 "<p style=\"color:red; display : none !important\">a</p>"
                 "<p style=\"visibility:hidden\">b</p><p style=\"mydisplay:none\">c</p>",
                 {{0, {"hidden:a\n", "hidden:b\n", "c\n"}}}},
        HtmlCase{"HiddenNestsAndEnds",
                 "<div hidden><p>a</p><p>b <i>c</i></p></div><p>d</p>",
                 {{0, {"hidden:a\n", "hidden:b c\n", "d\n"}}}},
        HtmlCase{"HiddenFieldValue",
                 "<form>x<input type=hidden value=\"k@example.org\"></form>",
                 {{0, {"x", "markup:k@example.org", "\n"}}}},
        HtmlCase{"LinkTargetIsHidden",
                 "<p><a href=\"mailto:a@b.org\">write</a> <a href=\"#top\">up</a></p>",
                 {{0, {"write", "link:mailto:a@b.org", " up\n"}}}},
        HtmlCase{"ImagesAreNamedObjects",
                 "<p>a<img src=\"x/logo.png?v=2\" alt=\"Logo\">b<img src=\"x/chart.svg\"></p>",
                 {{0, {"a", "object:Logo", "b", "object:chart.svg", "\n"}}}},
        HtmlCase{
            "HeadGivesProperties",
            "<html><head><title> Q3\n report </title><meta name=\"Author\" content=\"Ilse\">"
            "<meta name=description content=\"Figures\"><meta name=viewport content=x>"
            "</head><body>text</body></html>",
            {{0, {"text\n"}},
             {kProperties, {"Title: Q3 report\n", "Author: Ilse\n", "Description: Figures\n"}}}},
        HtmlCase{"EmptyPage", "", {{0, {}}}},
        HtmlCase{"MalformedMarkupIsRepaired", "<p>a<b>b</p>c</i>", {{0, {"ab\n", "c\n"}}}}),
    test_names::ByName());

TEST_F(ReaderTest, APageMayNameItsEncoding) {
  // The bytes tell the encodings apart: 0x93 and 0x94 are curly quotes in Windows-1252 but control
  // characters in strict Latin-1. The same source is opened again below as koi8-r, where 0xE9 is a
  // Cyrillic letter, so a declaration that won over the caller would show at once.
  const std::string latin = "<meta charset=\"ISO-8859-1\"><p>caf\xE9 \x93q\x94</p>";
  // Latin-1 is read as Windows-1252, as browsers read it.
  EXPECT_EQ((Sections{{0, {"caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D\n"}}}),
            readers_test::sections(open(latin, "p.html")));
  // The older form of the declaration, with the charset inside the content attribute and most
  // attributes unquoted. In koi8-r the two bytes are two Cyrillic letters, four bytes in the
  // expected UTF-8.
  const std::string equiv =
      "<meta http-equiv=Content-Type content='text/html; charset=koi8-r'><p>\xF0\xD2</p>";
  EXPECT_EQ((Sections{{0, {"\xD0\x9F\xD1\x80\n"}}}), readers_test::sections(open(equiv, "p.html")));
  // What the caller names wins, and so does a byte-order mark.
  EXPECT_EQ((Sections{{0, {"caf\xD0\x98 \xE2\x8C\xA0q\xE2\x96\xA0\n"}}}),
            readers_test::sections(open(latin, "p.html", nullptr, "koi8-r")));
  // The mark itself does not appear in the text. Had the declared latin1 been followed, the two
  // bytes of the last letter would have come out as two characters. In the check after this one,
  // find must return 0, so the message has to begin with the given words; the offset that follows
  // them is left open.
  EXPECT_EQ((Sections{{0, {"caf\xC3\xA9\n"}}}),
            readers_test::sections(
                open("\xEF\xBB\xBF<meta charset=latin1><p>caf\xC3\xA9</p>", "p.html")));
  // A name no converter has leaves the text to be UTF-8.
  EXPECT_EQ(0u, refusal("<meta charset=klingon><p>caf\xE9</p>", "p.html")
                    .find("p.html: invalid UTF-8 at byte offset"));
}

// The same character is written once as UTF-8 and once as a numeric reference (128512 is U+1F600),
// so both ways into the text are counted. Each takes two units, which makes 2 + 1 + 2 + 1;
// counting code points would give 4, counting bytes 10.
TEST_F(ReaderTest, CharactersAreCountedAsUtf16Units) {
  uint64_t doc = open("<p>\xF0\x9F\x98\x80 &#128512;</p>", "p.html");
  ENGINEITEM item;
  // The assertion matters for the next line: item has no initial value and may be read only after
  // the call has succeeded.
  ASSERT_EQ(ENGINE_OK, EngineGetItem(doc, 0, &item));
  EXPECT_EQ(6u, item.chars);  // two surrogate pairs, a space, the line break
}

}  // namespace
