// The DOCX reader on documents made here from their XML: what becomes text,
// hidden text, objects and sections, and which properties are read.
#include <gtest/gtest.h>

#include <string>

#include "readers/readers_test_support.h"
#include "util/office_documents.h"
#include "util/param_names.h"

namespace {

using anno_test::docxOf;
using anno_test::wordPart;
using anno_test::ZipEntries;
using Sections = std::vector<readers_test::Section>;

// Short names for the kinds of section, so that the expected values below stay readable.
constexpr uint32_t kBody = ENGINE_SECTION_BODY, kHeader = ENGINE_SECTION_HEADER,
                   kFooter = ENGINE_SECTION_FOOTER, kNotes = ENGINE_SECTION_NOTES,
                   kComments = ENGINE_SECTION_COMMENTS, kProperties = ENGINE_SECTION_PROPERTIES;

// Wraps runs in a paragraph and writes w:pPr ahead of them, as WordprocessingML requires. With no
// properties the element is left out altogether, so para("") is a bare, empty w:p. Both arguments
// go in as raw XML.
std::string para(const std::string& runs, const std::string& properties = "") {
  return "<w:p>" + (properties.empty() ? "" : "<w:pPr>" + properties + "</w:pPr>") + runs +
         "</w:p>";
}
// Makes one run with one w:t. The xml:space attribute keeps spaces at the ends of the text, which
// the cases rely on when they split a sentence over runs, as in "big " and "world". The text is
// not escaped, so a caller must pass characters that are valid in XML as they stand.
std::string run(const std::string& text, const std::string& properties = "") {
  return "<w:r>" + (properties.empty() ? "" : "<w:rPr>" + properties + "</w:rPr>") +
         R"(<w:t xml:space="preserve">)" + text + "</w:t></w:r>";
}
// Builds one Relationship element. The type is just the last segment of the type URI, such as
// "image" or "styles". An external target, such as that of the hyperlink case, gets
// TargetMode="External", which says that it is no part of the package.
std::string relationship(const std::string& id, const std::string& type, const std::string& target,
                         bool external = false) {
  return R"(<Relationship Id=")" + id +
         R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/)" + type +
         R"(" Target=")" + target + (external ? R"(" TargetMode="External"/>)" : R"("/>)");
}
// Builds a run with an inline picture. The first argument is a string of raw attributes for
// wp:docPr, so each case decides which of name, descr and title exist; the second is the id of the
// relationship that leads to the image.
std::string drawing(const std::string& docPr, const std::string& embed) {
  return R"(<w:r><w:drawing><wp:inline><wp:docPr id="1" )" + docPr +
         R"(/><a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=")" + embed +
         R"("/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>)";
}

// Three styles for the hidden text cases: one that hides by itself, one that hides only through
// the style it is based on, and one for whole paragraphs. A case that uses them must add both this
// part and a relationship of type "styles" to it.
const std::string kStyles = wordPart(
    "w:styles",
    R"(<w:style w:type="character" w:styleId="Secret"><w:rPr><w:vanish/></w:rPr></w:style>)"
    R"(<w:style w:type="character" w:styleId="MoreSecret"><w:basedOn w:val="Secret"/></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="HiddenPara"><w:rPr><w:vanish/></w:rPr></w:style>)");

// One document and what the reader should make of it. The first three members after the name are
// the arguments of docxOf, in its order.
struct DocxCase {
  const char* name;
  std::string body;
  // Relationship elements of the main document, joined without a separator; empty when the body
  // refers to nothing.
  std::string relationships;
  // Further entries of the package, each a path and its content, such as the styles or a header.
  ZipEntries parts;
  // Expected sections in order, each a kind and its items. Shown text stands as it is, while other
  // items carry a prefix such as "hidden:", "deleted:", "field:", "link:" or "object:".
  Sections sections;
};

// The suites below share this class and its single test, so a new case needs only another DocxCase
// in the list it belongs to.
class DocxReaderTest : public readers_test::ReaderTest,
                       public testing::WithParamInterface<DocxCase> {};

// Packs the XML of the case into a DOCX in memory, opens it and compares the complete list of
// sections. An extra, absent or reordered section or item therefore fails the case, and so does
// text that ends up under the wrong prefix.
TEST_P(DocxReaderTest, ReadsTheDocumentAsAReaderSeesIt) {
  const DocxCase& c = GetParam();
  EXPECT_EQ(c.sections,
            readers_test::sections(open(docxOf(c.body, c.relationships, c.parts), "case.docx")));
}

INSTANTIATE_TEST_SUITE_P(
    Text, DocxReaderTest,
    testing::Values(DocxCase{"Paragraphs",
                             para(run("Hello")) + para(run("big ") + run("world")),
                             "",
                             {},
                             Sections{{kBody, {"Hello\n", "big world\n"}}}},
                    DocxCase{"EmptyParagraphIsAnEmptyLine",
                             para(run("a")) + para("") + para(run("b")),
                             "",
                             {},
                             Sections{{kBody, {"a\n", "\n", "b\n"}}}},
                    DocxCase{"SpaceOutsidePreserveIsTrimmed",
                             para("<w:r><w:t> x </w:t></w:r>"),
                             "",
                             {},
                             Sections{{kBody, {"x\n"}}}},
                    DocxCase{"TabsAndLineBreaks",
                             para("<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:cr/>"
                                  "<w:t>d</w:t><w:noBreakHyphen/></w:r>",
                                  R"(<w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs>)"),
                             "",
                             {},
                             Sections{{kBody, {"a\tb\nc\nd\u2011\n"}}}},
                    DocxCase{"TableCells",
                             "<w:tbl><w:tr><w:tc>" + para(run("a")) + "</w:tc><w:tc>" +
                                 para(run("b")) + "</w:tc></w:tr><w:tr><w:tc>" + para(run("c")) +
                                 para(run("c2")) + "</w:tc><w:tc>" + para(run("d")) +
                                 "</w:tc></w:tr></w:tbl>" + para(run("after")),
                             "",
                             {},
                             Sections{{kBody, {"a\t", "b\n", "c\n", "c2\t", "d\n", "after\n"}}}},
                    DocxCase{"ContentControlAndSmartTagContent",
                             "<w:sdt><w:sdtPr><w:alias w:val=\"Name\"/></w:sdtPr><w:sdtContent>" +
                                 para(run("inside")) + "</w:sdtContent></w:sdt>",
                             "",
                             {},
                             Sections{{kBody, {"inside\n"}}}},
                    DocxCase{"AlternateContentIsReadOnce",
                             para("<mc:AlternateContent><mc:Choice Requires=\"wps\">" +
                                  run("choice") + "</mc:Choice><mc:Fallback>" + run("fallback") +
                                  "</mc:Fallback></mc:AlternateContent>"),
                             "",
                             {},
                             Sections{{kBody, {"choice\n"}}}}),
    test_names::ByName());

// A page break starts a new section of the same kind. In PageBreakInARun it falls inside a
// paragraph, so the first section holds "one" without a line feed, and the line feed of the
// paragraph comes with "two\n". A w:pageBreakBefore with the value 0 is switched off, which keeps
// p3 on the page of p2, and on the first paragraph it must not leave an empty section in front. A
// w:lastRenderedPageBreak just records where an earlier layout broke the page and does not count.
INSTANTIATE_TEST_SUITE_P(
    Pages, DocxReaderTest,
    testing::Values(DocxCase{"PageBreakInARun",
                             para("<w:r><w:t>one</w:t><w:br w:type=\"page\"/><w:t>two</w:t></w:r>"),
                             "",
                             {},
                             Sections{{kBody, {"one"}}, {kBody, {"two\n"}}}},
                    DocxCase{"PageBreakBefore",
                             para(run("p1")) + para(run("p2"), "<w:pageBreakBefore/>") +
                                 para(run("p3"), "<w:pageBreakBefore w:val=\"0\"/>"),
                             "",
                             {},
                             Sections{{kBody, {"p1\n"}}, {kBody, {"p2\n", "p3\n"}}}},
                    DocxCase{"PageBreakBeforeTheFirstParagraphMakesNoEmptyPage",
                             para(run("p1"), "<w:pageBreakBefore/>"),
                             "",
                             {},
                             Sections{{kBody, {"p1\n"}}}},
                    DocxCase{
                        "SectionBreakInAParagraph",
                        para(run("p1"), "<w:sectPr><w:type w:val=\"nextPage\"/></w:sectPr>") +
                            para(run("p2"), "<w:sectPr><w:type w:val=\"continuous\"/></w:sectPr>") +
                            para(run("p3")) + "<w:sectPr/>",
                        "",
                        {},
                        Sections{{kBody, {"p1\n"}}, {kBody, {"p2\n", "p3\n"}}}},
                    DocxCase{"LastRenderedPageBreakIsNoBreak",
                             para("<w:r><w:lastRenderedPageBreak/><w:t>x</w:t></w:r>"),
                             "",
                             {},
                             Sections{{kBody, {"x\n"}}}}),
    test_names::ByName());

// Neighbouring runs of the same standing join in one item: a is hidden by its style and b by the
// parent of its style, giving "hidden:ab", while c overrides its style with the value 0 and is
// shown. A paragraph hidden by its style hides its line feed too. A deleted paragraph mark becomes
// an item of its own, "deleted:\n", between "kept" and "on\n". Of a field, the instruction goes
// under "field:", with its leading space kept, and the result after the separator is shown. A link
// target follows the text of its link.
INSTANTIATE_TEST_SUITE_P(
    Hidden, DocxReaderTest,
    testing::Values(
        DocxCase{"VanishedRun",
                 para(run("Dear ") + run("Zoe", "<w:vanish/>") +
                      run(" Smith", "<w:vanish w:val=\"false\"/>")),
                 "",
                 {},
                 Sections{{kBody, {"Dear ", "hidden:Zoe", " Smith\n"}}}},
        DocxCase{"HiddenByCharacterStyleAndItsParent",
                 para(run("a", "<w:rStyle w:val=\"Secret\"/>") +
                      run("b", "<w:rStyle w:val=\"MoreSecret\"/>") +
                      run("c", "<w:rStyle w:val=\"Secret\"/><w:vanish w:val=\"0\"/>")),
                 relationship("rId9", "styles", "styles.xml"),
                 {{"word/styles.xml", kStyles}},
                 Sections{{kBody, {"hidden:ab", "c\n"}}}},
        DocxCase{"HiddenByParagraphStyle",
                 para(run("gone"), "<w:pStyle w:val=\"HiddenPara\"/>") + para(run("shown")),
                 relationship("rId9", "styles", "styles.xml"),
                 {{"word/styles.xml", kStyles}},
                 Sections{{kBody, {"hidden:gone\n", "shown\n"}}}},
        DocxCase{
            "TrackedDeletionHiddenInsertionShown",
            para(run("Call ") +
                 "<w:del w:id=\"1\" w:author=\"Ann\"><w:r><w:delText>Bob</w:delText></w:r></w:del>"
                 "<w:ins w:id=\"2\" w:author=\"Ann\">" +
                 run("Carl") + "</w:ins>"),
            "",
            {},
            Sections{{kBody, {"Call ", "deleted:Bob", "Carl\n"}}}},
        DocxCase{"MovedTextHiddenWhereItWas",
                 para("<w:moveFrom w:id=\"1\">" + run("here") + "</w:moveFrom>" + run("|") +
                      "<w:moveTo w:id=\"2\">" + run("there") + "</w:moveTo>"),
                 "",
                 {},
                 Sections{{kBody, {"deleted:here", "|there\n"}}}},
        DocxCase{"DeletedParagraphMarkJoinsTheParagraphs",
                 para(run("kept"), "<w:rPr><w:del w:id=\"1\" w:author=\"A\"/></w:rPr>") +
                     para(run("on")),
                 "",
                 {},
                 Sections{{kBody, {"kept", "deleted:\n", "on\n"}}}},
        DocxCase{"FieldCodes",
                 para("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                      "<w:r><w:instrText xml:space=\"preserve\"> HYPERLINK "
                      "\"mailto:zoe@example.org\" </w:instrText></w:r>"
                      "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
                      run("mail me") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"),
                 "",
                 {},
                 Sections{{kBody, {"field: HYPERLINK \"mailto:zoe@example.org\" ", "mail me\n"}}}},
        DocxCase{"SimpleField",
                 para("<w:fldSimple w:instr=\" AUTHOR \">" + run("Ann Lee") + "</w:fldSimple>"),
                 "",
                 {},
                 Sections{{kBody, {"field: AUTHOR ", "Ann Lee\n"}}}},
        DocxCase{"HyperlinkTarget",
                 para("<w:hyperlink r:id=\"rId5\">" + run("write") + "</w:hyperlink>"),
                 relationship("rId5", "hyperlink", "mailto:zoe@example.org", true),
                 {},
                 Sections{{kBody, {"write", "link:mailto:zoe@example.org", "\n"}}}}),
    test_names::ByName());

// The name of a picture is chosen in steps: descr, then title, then the file name of the image, so
// the second drawing of DrawingByTitleThenFileName becomes "object:image1.png" although its name
// attribute says Picture 2. A VML picture likewise prefers o:title. An embedded object gives one
// item, named after its preview image and not after the embedded workbook. The text box has no
// image, and there the name attribute is used; its text comes before the object, and both stand
// between the two halves of the surrounding paragraph.
INSTANTIATE_TEST_SUITE_P(
    Objects, DocxReaderTest,
    testing::Values(
        DocxCase{"DrawingByAltText",
                 para(run("See ") +
                      drawing(R"(name="Picture 1" descr="Sales by month" title="Chart")", "rId7")),
                 relationship("rId7", "image", "media/image1.png"),
                 {},
                 Sections{{kBody, {"See ", "object:Sales by month", "\n"}}}},
        DocxCase{"DrawingByTitleThenFileName",
                 para(drawing(R"(name="Picture 1" title="Chart")", "rId7") +
                      drawing(R"(name="Picture 2")", "rId7")),
                 relationship("rId7", "image", "media/image1.png"),
                 {},
                 Sections{{kBody, {"object:Chart", "object:image1.png", "\n"}}}},
        DocxCase{
            "VmlPictureAndEmbeddedObject",
            para(
                R"(<w:r><w:pict><v:shape><v:imagedata r:id="rId7" o:title="Logo"/></v:shape></w:pict></w:r>)"
                R"(<w:r><w:object><v:shape><v:imagedata r:id="rId7"/></v:shape><o:OLEObject ProgID="Excel.Sheet.12" r:id="rId8"/></w:object></w:r>)"),
            relationship("rId7", "image", "media/image1.emf") +
                relationship("rId8", "package", "embeddings/Sheet1.xlsx"),
            {},
            Sections{{kBody, {"object:Logo", "object:image1.emf", "\n"}}}},
        DocxCase{
            "TextBoxInADrawing",
            para(
                run("Before ") +
                R"(<w:r><w:drawing><wp:anchor><wp:docPr id="3" name="Text Box 3"/><a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent>)" +
                para(run("Boxed")) +
                R"(</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>)" +
                run("After")),
            "",
            {},
            Sections{{kBody, {"Before ", "Boxed\n", "object:Text Box 3", "After\n"}}}}),
    test_names::ByName());

// The other stories follow the body in a fixed order: header, footer, footnotes, endnotes,
// comments. Footnotes and endnotes share a kind but stay two sections. The separator footnote is
// left out, and a comment starts with its author as a line of its own, without the initials. The
// comment range and the footnote reference in the body add no text and do not split the item, so
// "Body" and "!" still give "Body!\n". A part that yields no text gives no section.
INSTANTIATE_TEST_SUITE_P(
    Stories, DocxReaderTest,
    testing::Values(
        DocxCase{"HeadersFootersNotesAndComments",
                 para(run("Body") + "<w:commentRangeStart w:id=\"0\"/>" + run("!") +
                      "<w:r><w:footnoteReference w:id=\"1\"/></w:r>"),
                 relationship("rId1", "header", "header1.xml") +
                     relationship("rId2", "footer", "footer1.xml") +
                     relationship("rId3", "footnotes", "footnotes.xml") +
                     relationship("rId4", "endnotes", "endnotes.xml") +
                     relationship("rId5", "comments", "comments.xml"),
                 {{"word/header1.xml", wordPart("w:hdr", para(run("Confidential: Zoe")))},
                  {"word/footer1.xml", wordPart("w:ftr", para(run("zoe@example.org")))},
                  {"word/footnotes.xml",
                   wordPart("w:footnotes", "<w:footnote w:type=\"separator\" w:id=\"-1\">" +
                                               para("<w:r><w:separator/></w:r>") +
                                               "</w:footnote><w:footnote w:id=\"1\">" +
                                               para(run("A note")) + "</w:footnote>")},
                  {"word/endnotes.xml",
                   wordPart("w:endnotes",
                            "<w:endnote w:id=\"1\">" + para(run("An endnote")) + "</w:endnote>")},
                  {"word/comments.xml",
                   wordPart("w:comments",
                            "<w:comment w:id=\"0\" w:author=\"Ann Lee\" w:initials=\"AL\">" +
                                para(run("Check this")) + "</w:comment>")}},
                 Sections{{kBody, {"Body!\n"}},
                          {kHeader, {"Confidential: Zoe\n"}},
                          {kFooter, {"zoe@example.org\n"}},
                          {kNotes, {"A note\n"}},
                          {kNotes, {"An endnote\n"}},
                          {kComments, {"Ann Lee\n", "Check this\n"}}}},
        DocxCase{"EmptyHeaderMakesNoSection",
                 para(run("x")),
                 relationship("rId1", "header", "header1.xml"),
                 {{"word/header1.xml", wordPart("w:hdr", "")}},
                 Sections{{kBody, {"x\n"}}}}),
    test_names::ByName());

// Core properties with one element that the expected items leave out, the creation date, to show
// that the reader picks out certain properties and does not copy them all.
const std::string kCore =
    R"(<?xml version="1.0"?><cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/">)"
    R"(<dc:title>Offer for Zoe</dc:title><dc:subject>Salary</dc:subject><dc:creator>Ann Lee</dc:creator>)"
    R"(<cp:keywords>hr, offer</cp:keywords><dc:description>Draft</dc:description>)"
    R"(<cp:lastModifiedBy>Bob Roe</cp:lastModifiedBy><dcterms:created>2024-01-01T00:00:00Z</dcterms:created>)"
    R"(</cp:coreProperties>)";
// Of the extended properties only the company is expected in the result; the application and the
// page count are there to be passed over.
const std::string kApp =
    R"(<?xml version="1.0"?><Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">)"
    R"(<Application>Writer</Application><Company>Acme</Company><Pages>1</Pages></Properties>)";
// The two custom properties have values of different types, a string and an integer, and one name
// contains a space.
const std::string kCustom =
    R"(<?xml version="1.0"?><Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/custom-properties")"
    R"( xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">)"
    R"(<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="2" name="Client"><vt:lpwstr>Zoe Smith</vt:lpwstr></property>)"
    R"(<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="3" name="Case number"><vt:i4>4711</vt:i4></property>)"
    R"(</Properties>)";

// The labels are the reader's own and not the element names: dc:creator becomes "Author" and
// cp:lastModifiedBy "Last modified by". Both parts feed a single section after the body, with
// Company behind the core properties. A custom property uses its own name as the label, and the
// integer is written as plain digits, "Case number: 4711\n".
INSTANTIATE_TEST_SUITE_P(
    Properties, DocxReaderTest,
    testing::Values(
        DocxCase{"CoreAndExtended",
                 para(run("x")),
                 "",
                 {{"docProps/core.xml", kCore}, {"docProps/app.xml", kApp}},
                 Sections{{kBody, {"x\n"}},
                          {kProperties,
                           {"Title: Offer for Zoe\n", "Subject: Salary\n", "Author: Ann Lee\n",
                            "Keywords: hr, offer\n", "Description: Draft\n",
                            "Last modified by: Bob Roe\n", "Company: Acme\n"}}}},
        DocxCase{"CustomPropertiesByTheirNames",
                 para(run("x")),
                 "",
                 {{"docProps/custom.xml", kCustom}},
                 Sections{{kBody, {"x\n"}},
                          {kProperties, {"Client: Zoe Smith\n", "Case number: 4711\n"}}}}),
    test_names::ByName());

}  // namespace
