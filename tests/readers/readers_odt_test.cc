// The ODT reader on documents made here from their XML: what becomes text,
// hidden text, objects and sections, and which properties are read.
#include <gtest/gtest.h>

#include <string>

#include "readers/readers_test_support.h"
#include "util/office_documents.h"
#include "util/param_names.h"

namespace {

using anno_test::odtOf;
using Sections = std::vector<readers_test::Section>;

// Types of the expected sections, shortened for the tables below. A case lists its sections in the
// order they must come out: the body first, then notes, comments, headers, footers or properties
// as far as it has them.
constexpr uint32_t kBody = ENGINE_SECTION_BODY, kHeader = ENGINE_SECTION_HEADER,
                   kFooter = ENGINE_SECTION_FOOTER, kNotes = ENGINE_SECTION_NOTES,
                   kComments = ENGINE_SECTION_COMMENTS, kProperties = ENGINE_SECTION_PROPERTIES;

// Builds one text paragraph element. The inner string goes in as it is, so it may hold further
// elements, even another p(), but a literal ampersand or angle bracket must already be escaped. An
// empty style leaves the attribute out altogether instead of writing an empty name.
std::string p(const std::string& inner, const std::string& style = "") {
  // The parentheses are needed, as + binds tighter than the conditional operator. The std::string
  // in the second branch makes the whole choice a std::string, so the literals around it can be
  // joined with +.
  return "<text:p" + (style.empty() ? "" : " text:style-name=\"" + style + "\"") + ">" + inner +
         "</text:p>";
}
// Builds one style element. The properties are raw XML and may be empty, which together with a
// parent gives a style that has nothing of its own and must inherit. The family is "text" for
// spans and "paragraph" for paragraphs.
std::string style(const std::string& name, const std::string& family, const std::string& properties,
                  const std::string& parent = "") {
  return "<style:style style:name=\"" + name + "\" style:family=\"" + family + "\"" +
         (parent.empty() ? "" : " style:parent-style-name=\"" + parent + "\"") + ">" + properties +
         "</style:style>";
}
// Used in styles of both families, as a text property can hide a span or, set on a paragraph
// style, the whole paragraph.
const std::string kHiddenText = "<style:text-properties text:display=\"none\"/>";

// The four strings after the name go to odtOf in this order. automaticStyles takes bare style
// elements, while styles takes them inside their container, office:styles or office:master-styles.
// All are strings set by position, so a value in the wrong slot still compiles; keep the empty
// ones as placeholders.
struct OdtCase {
  const char* name;
  std::string text;
  std::string automaticStyles;
  std::string styles;
  std::string meta;
  Sections sections;
};

class OdtReaderTest : public readers_test::ReaderTest,
                      public testing::WithParamInterface<OdtCase> {};

TEST_P(OdtReaderTest, ReadsTheDocumentAsAReaderSeesIt) {
  const OdtCase& c = GetParam();
  // Items are compared one by one, so text that is split or joined differently fails even if it
  // reads the same when put together.
  EXPECT_EQ(c.sections, readers_test::sections(
                            open(odtOf(c.text, c.automaticStyles, c.styles, c.meta), "case.odt")));
}

// In the whitespace case the leading blanks vanish and the blanks and tab between a and b become
// one space, while the element with count 3 adds three spaces that stay. Tab and line break
// elements become characters within the same item. A literal tab is mere whitespace, hence "Intro
// 1" in the index. An empty paragraph still gives a line end. A cell ends in a tab if another
// follows and in a newline at the end of its row; the covered cell after c adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Text, OdtReaderTest,
    testing::Values(
        OdtCase{"HeadingAndParagraphs",
                "<text:h text:outline-level=\"1\">Title</text:h>" +
                    p("Hello <text:span>world</text:span>") + p(""),
                "", "", "", Sections{{kBody, {"Title\n", "Hello world\n", "\n"}}}},
        OdtCase{"WhitespaceCollapsesSpacesAndTabsAreElements",
                p("\n  a  \t b<text:s text:c=\"3\"/>c<text:tab/>d<text:line-break/>e"), "", "", "",
                Sections{{kBody, {"a b   c\td\ne\n"}}}},
        OdtCase{"ListItems",
                "<text:list><text:list-item>" + p("one") + "</text:list-item><text:list-item>" +
                    p("two") + "</text:list-item></text:list>",
                "", "", "", Sections{{kBody, {"one\n", "two\n"}}}},
        OdtCase{
            "TableCells",
            "<table:table><table:table-column table:number-columns-repeated=\"2\"/>"
            "<table:table-row><table:table-cell>" +
                p("a") + "</table:table-cell><table:table-cell>" + p("b") +
                "</table:table-cell></table:table-row><table:table-row><table:table-cell>" +
                p("c") +
                "</table:table-cell><table:covered-table-cell/></table:table-row></table:table>",
            "", "", "", Sections{{kBody, {"a\t", "b\n", "c\n"}}}},
        OdtCase{
            "IndexTemplatesAreNoText",
            "<text:table-of-content><text:table-of-content-source><text:index-title-template>"
            "Contents</text:index-title-template></text:table-of-content-source><text:index-body>" +
                p("Intro\t1") + "</text:index-body></text:table-of-content>",
            "", "", "", Sections{{kBody, {"Intro 1\n"}}}}),
    test_names::ByName());

// A page break shows as a new body section. With break-before, "two" opens the second section and
// "three" stays in it, as its own style asks for no break. In the inherited case P1 is empty and
// the break is on its parent among the common styles, so the lookup has to cross from one set of
// styles to the other. A soft page break only records where a layout happened to turn the page, so
// "ab" stays one item.
INSTANTIATE_TEST_SUITE_P(
    Pages, OdtReaderTest,
    testing::Values(
        OdtCase{"BreakBeforeFromAnAutomaticStyle", p("one") + p("two", "P1") + p("three"),
                style("P1", "paragraph", "<style:paragraph-properties fo:break-before=\"page\"/>"),
                "", "", Sections{{kBody, {"one\n"}}, {kBody, {"two\n", "three\n"}}}},
        OdtCase{"BreakAfterInheritedFromACommonStyle", p("one", "P1") + p("two"),
                style("P1", "paragraph", "", "Chapter"),
                "<office:styles>" +
                    style("Chapter", "paragraph",
                          "<style:paragraph-properties fo:break-after=\"page\"/>") +
                    "</office:styles>",
                "", Sections{{kBody, {"one\n"}}, {kBody, {"two\n"}}}},
        OdtCase{"SoftPageBreakIsNoBreak", p("a<text:soft-page-break/>b"), "", "", "",
                Sections{{kBody, {"ab\n"}}}}),
    test_names::ByName());

// A hidden paragraph takes its line end with it, whereas a hidden span leaves the line end to the
// visible text. The field for a hidden paragraph is an empty element, yet it hides the text that
// follows it in the paragraph. Deleted text is stored ahead of the body and comes out where a
// change mark names its id: ct1 puts "Bob" between "Call " and "Carl". Its author, date and
// paragraph end are left out. Inserted text is ordinary text. Deletion markup within a deletion
// does not split it, so x, y and z give one item.
INSTANTIATE_TEST_SUITE_P(
    Hidden, OdtReaderTest,
    testing::Values(
        OdtCase{"HiddenSpan", p("Dear <text:span text:style-name=\"T1\">Zoe</text:span> Smith"),
                style("T1", "text", kHiddenText), "", "",
                Sections{{kBody, {"Dear ", "hidden:Zoe", " Smith\n"}}}},
        OdtCase{"HiddenParagraphStyleFromStylesXml", p("gone", "P1") + p("shown"),
                style("P1", "paragraph", "", "Secret"),
                "<office:styles>" + style("Secret", "paragraph", kHiddenText) + "</office:styles>",
                "", Sections{{kBody, {"hidden:gone\n", "shown\n"}}}},
        OdtCase{"HiddenSection",
                "<text:section text:name=\"S\" text:display=\"none\">" + p("secret") +
                    "</text:section>" + p("open"),
                "", "", "", Sections{{kBody, {"hidden:secret\n", "open\n"}}}},
        OdtCase{"HiddenTextAndHiddenParagraphFields",
                p("a<text:hidden-text text:condition=\"ooow:1\" text:string-value=\"shh\" "
                  "text:is-hidden=\"true\">shh</text:hidden-text>b") +
                    p("<text:hidden-paragraph text:condition=\"ooow:1\" text:is-hidden=\"true\"/>"
                      "all gone"),
                "", "", "", Sections{{kBody, {"a", "hidden:shh", "b\n", "hidden:all gone\n"}}}},
        OdtCase{"TrackedDeletionAtItsPlace",
                "<text:tracked-changes><text:changed-region text:id=\"ct1\"><text:deletion>"
                "<office:change-info><dc:creator>Ann Lee</dc:creator><dc:date>2024-01-01</dc:date>"
                "</office:change-info>" +
                    p("Bob") +
                    "</text:deletion></text:changed-region><text:changed-region text:id=\"ct2\">"
                    "<text:insertion><office:change-info><dc:creator>Ann Lee</dc:creator>"
                    "</office:change-info></text:insertion></text:changed-region></"
                    "text:tracked-changes>" +
                    p("Call <text:change text:change-id=\"ct1\"/><text:change-start "
                      "text:change-id=\"ct2\"/>"
                      "Carl<text:change-end text:change-id=\"ct2\"/>"),
                "", "", "", Sections{{kBody, {"Call ", "deleted:Bob", "Carl\n"}}}},
        OdtCase{"DeletionMarkupInsideADeletion",
                "<text:tracked-changes><text:changed-region text:id=\"c1\"><text:deletion>" +
                    p("x<text:deletion>y</text:deletion>z") +
                    "</text:deletion></text:changed-region></text:tracked-changes>" +
                    p("a<text:change text:change-id=\"c1\"/>b"),
                "", "", "", Sections{{kBody, {"a", "deleted:xyz", "b\n"}}}},
        OdtCase{
            "LinkTarget",
            p("<text:a xlink:type=\"simple\" xlink:href=\"mailto:zoe@example.org\">mail</text:a>"),
            "", "", "", Sections{{kBody, {"mail", "link:mailto:zoe@example.org", "\n"}}}}),
    test_names::ByName());

// The name of an image is its description, else its title, else the last part of its path: the
// first frame has both texts and gives "Sales by month", the third has neither and gives "3.png",
// not its frame name. A frame with an embedded object also holds a replacement image, but must
// yield one item, not two. The paragraph in a text box ends its own line in the middle of the
// outer one, so "Before " has no line end and "After" has one.
INSTANTIATE_TEST_SUITE_P(
    Objects, OdtReaderTest,
    testing::Values(
        OdtCase{"ImageByDescriptionTitleOrFileName",
                p("<draw:frame draw:name=\"Image1\"><draw:image xlink:href=\"Pictures/1.png\"/>"
                  "<svg:title>Chart</svg:title><svg:desc>Sales by month</svg:desc></draw:frame>"
                  "<draw:frame draw:name=\"Image2\"><draw:image xlink:href=\"Pictures/2.png\"/>"
                  "<svg:title>Logo</svg:title></draw:frame>"
                  "<draw:frame draw:name=\"Image3\"><draw:image "
                  "xlink:href=\"Pictures/3.png\"/></draw:frame>"),
                "", "", "",
                Sections{{kBody, {"object:Sales by month", "object:Logo", "object:3.png", "\n"}}}},
        OdtCase{"EmbeddedObject",
                p("<draw:frame draw:name=\"Object1\"><draw:object xlink:href=\"./Object 1\"/>"
                  "<draw:image xlink:href=\"./ObjectReplacements/Object 1\"/></draw:frame>"),
                "", "", "", Sections{{kBody, {"object:Object 1", "\n"}}}},
        OdtCase{"TextBox",
                p("Before <draw:frame draw:name=\"Frame1\"><draw:text-box>" + p("Boxed") +
                  "</draw:text-box></draw:frame>After"),
                "", "", "", Sections{{kBody, {"Before ", "Boxed\n", "After\n"}}}}),
    test_names::ByName());

// A note leaves its citation in the body, hence "See1", and its text moves to the notes section; a
// comment leaves nothing behind, so the body stays one item. A comment opens with its author on a
// line of its own, and its date is dropped. Within a header both stay in place and split the text:
// "Head", author, comment, citation, note, and last a lone newline that ends the header's own
// paragraph. Headers and footers come from the master page and follow the body.
INSTANTIATE_TEST_SUITE_P(
    Stories, OdtReaderTest,
    testing::Values(
        OdtCase{
            "NotesAndComments",
            p("See<text:note text:id=\"ftn1\" text:note-class=\"footnote\"><text:note-citation>1"
              "</text:note-citation><text:note-body>" +
              p("Zoe said so") +
              "</text:note-body></text:note> here<office:annotation><dc:creator>Ann "
              "Lee</dc:creator>"
              "<dc:date>2024-01-01T10:00:00</dc:date>" +
              p("Check") + "</office:annotation>."),
            "", "", "",
            Sections{{kBody, {"See1 here.\n"}},
                     {kNotes, {"Zoe said so\n"}},
                     {kComments, {"Ann Lee\n", "Check\n"}}}},
        OdtCase{"CommentAndNoteInAHeaderStayInIt", p("Body"), "",
                "<office:master-styles><style:master-page style:name=\"Standard\"><style:header>" +
                    p("Head<office:annotation><dc:creator>Ann Lee</dc:creator>" + p("Check") +
                      "</office:annotation><text:note><text:note-citation>1</text:note-citation>"
                      "<text:note-body>" +
                      p("Note") + "</text:note-body></text:note>") +
                    "</style:header></style:master-page></office:master-styles>",
                "",
                Sections{{kBody, {"Body\n"}},
                         {kHeader, {"Head", "Ann Lee\n", "Check\n", "1", "Note\n", "\n"}}}},
        OdtCase{"HeadersAndFootersOfMasterPages", p("Body"), "",
                "<office:master-styles><style:master-page style:name=\"Standard\"><style:header>" +
                    p("Confidential") + "</style:header><style:footer>" + p("zoe@example.org") +
                    "</style:footer></style:master-page></office:master-styles>",
                "",
                Sections{{kBody, {"Body\n"}},
                         {kHeader, {"Confidential\n"}},
                         {kFooter, {"zoe@example.org\n"}}}}),
    test_names::ByName());

// The initial creator becomes the author, and dc:creator the one who last modified the document.
// The two keyword elements are joined into one line, "hr, offer". A user-defined field is labelled
// with its own name, here Client. The generator is not listed.
INSTANTIATE_TEST_SUITE_P(
    Properties, OdtReaderTest,
    testing::Values(OdtCase{
        "Meta", p("x"), "", "",
        "<meta:generator>Writer</meta:generator><dc:title>Offer for Zoe</dc:title>"
        "<dc:subject>Salary</dc:subject><meta:keyword>hr</meta:keyword><meta:keyword>offer</"
        "meta:keyword>"
        "<meta:initial-creator>Ann Lee</meta:initial-creator><dc:creator>Bob Roe</dc:creator>"
        "<dc:description>Draft</dc:description><meta:user-defined meta:name=\"Client\">Zoe Smith"
        "</meta:user-defined>",
        Sections{{kBody, {"x\n"}},
                 {kProperties,
                  {"Title: Offer for Zoe\n", "Subject: Salary\n", "Keywords: hr, offer\n",
                   "Author: Ann Lee\n", "Last modified by: Bob Roe\n", "Description: Draft\n",
                   "Client: Zoe Smith\n"}}}}),
    test_names::ByName());

}  // namespace
