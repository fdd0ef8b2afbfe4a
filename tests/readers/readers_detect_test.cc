// Finding the format: which reader of the table bids highest on a source
// (its bytes, its file name), and how a source the build cannot read, a
// format or encoding that names nothing, and text that is not UTF-8 are
// refused.
#include <gtest/gtest.h>

#include <string>

#include "reader_table.h"
#include "readers/readers_test_support.h"
#include "util/param_names.h"
#include "util/zip_writer.h"

namespace {

using readers_test::ReaderTest;

// Both parts hold a bare root element, so a case built on this package exercises the choice of a
// reader and not the reading of a document.
std::string docxPackage() {
  return test_zip::ZipWriter()
      .add("[Content_Types].xml", "<Types/>")
      .add("word/document.xml", "<w:document/>")
      .finish();
}

// The caller chooses the mimetype text, so that packages with the same entry names can differ in
// that text alone: the text document and its template are taken as odt, the spreadsheet is not.
std::string odtPackage(const std::string& mimetype) {
  return test_zip::ZipWriter()
      .add("mimetype", mimetype)
      .add("content.xml", "<office:document-content/>")
      .finish();
}

// The array has nine elements, the eight bytes and the terminating NUL of the literal. The uses
// below therefore build their strings with an explicit length of 8, which keeps the NUL out of the
// source.
const char kCompoundFile[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

struct DetectCase {
  const char* name;
  std::string bytes;
  const char* fileName;
  const char* format;  // the reader that wins
};

// No document is opened here, so the suite does without ReaderTest and asks the reader table
// directly.
class DetectTest : public testing::TestWithParam<DetectCase> {};

// Winning the bid does not mean that the build can read the source: "doc" wins here, yet it is not
// among the names the last test lists. EXPECT_STREQ compares the characters of the two names, not
// their addresses.
TEST_P(DetectTest, TheHighestBidWins) {
  const DetectCase& c = GetParam();
  EXPECT_STREQ(c.format, readers::bestReader(c.bytes, c.fileName).name);
}

// The cases come in pairs that mark a limit: content beats the file name for a DOCX package called
// report.odt, while a ZIP without the document part falls back on the name. Two mail-like fields,
// Subject and To, are not enough for eml, nor is a From line followed by prose. The stream name in
// Word97ByItsStream is twelve letters, each followed by a NUL, hence the length of 24; without it
// the string would stop after the first letter.
INSTANTIATE_TEST_SUITE_P(
    Sources, DetectTest,
    testing::Values(
        DetectCase{"PlainText", "Dear Ilse,\n", "letter.txt", "text"},
        DetectCase{"NoNameIsText", "Dear Ilse,\n", "", "text"},
        DetectCase{"UnknownExtensionIsText", "a\tb\n", "notes.log", "text"},
        DetectCase{"Fixture", " \n{\"items\": [\"a\"]}", "", "fixture"},
        DetectCase{"FixtureWhateverItsName", "{\"items\": [\"a\"]}", "doc.txt", "fixture"},
        DetectCase{"DocxByItsParts", docxPackage(), "download", "docx"},
        DetectCase{"DocxByItsPartsNotItsName", docxPackage(), "report.odt", "docx"},
        DetectCase{"ZipWithoutTheDocumentIsByName", test_zip::ZipWriter().add("a", "b").finish(),
                   "x.docx", "docx"},
        DetectCase{"DocxByName", "not a zip", "letter.DOCX", "docx"},
        DetectCase{"OdtByMimetype", odtPackage("application/vnd.oasis.opendocument.text"), "x",
                   "odt"},
        DetectCase{"OdtTemplate", odtPackage("application/vnd.oasis.opendocument.text-template"),
                   "x", "odt"},
        DetectCase{"SpreadsheetIsNoOdt",
                   odtPackage("application/vnd.oasis.opendocument.spreadsheet"), "x", "text"},
        DetectCase{"OdtByName", "", "report.odt", "odt"},
        DetectCase{
            "Mail",
            "Return-Path: <a@example.org>\r\nFrom: A <a@example.org>\r\nTo: b@example.org\r\n"
            "Subject: hi\r\n\r\nbody\r\n",
            "", "eml"},
        DetectCase{"MailWithFoldedHeader",
                   "Received: from x\n\tby y\nMessage-ID: <1@x>\nDate: Mon, 1 Jan 2024\n\nbody", "",
                   "eml"},
        DetectCase{"SubjectAndToAreNoMail", "Subject: notes\nTo: me\n\ntext", "notes.txt", "text"},
        DetectCase{"ProseWithAColonIsNoMail", "From: the start\nthe story begins\n", "", "text"},
        DetectCase{"MailByName", "hello", "message.eml", "eml"},
        DetectCase{"Pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", "scan", "pdf"},
        DetectCase{"PdfAfterJunk", std::string(100, ' ') + "%PDF-1.4", "", "pdf"},
        DetectCase{"PdfByName", "", "scan.pdf", "pdf"},
        DetectCase{"Word97ByName", std::string(kCompoundFile, 8) + "....", "letter.doc", "doc"},
        DetectCase{
            "Word97ByItsStream",
            std::string(kCompoundFile, 8) + std::string("W\0o\0r\0d\0D\0o\0c\0u\0m\0e\0n\0t\0", 24),
            "", "doc"},
        DetectCase{"OtherCompoundFileIsNoWord", std::string(kCompoundFile, 8) + "Workbook",
                   "sheet.xls", "text"}),
    test_names::ByName());

// "this build reads html, ...": the formats EngineReaderName lists but the
// engine's own fixture.
std::string readableList() {
  std::string list;
  // The name declared in the condition is also its test, so the loop ends at the first null
  // pointer that EngineReaderName returns, and no count is needed.
  for (uint32_t i = 0; const char* name = EngineReaderName(i); ++i) {
    if (std::string(name) == "fixture") continue;
    // The separator depends on the list built so far and not on the index, so skipping an entry
    // cannot leave a stray comma.
    list += (list.empty() ? "" : ", ") + std::string(name);
  }
  return "this build reads " + list;
}

// The name of the format comes first in the message and the readable formats after it. The code is
// ENGINE_EFAILED, as the request itself was well formed; a name that means nothing gives
// ENGINE_EBADPARAM in the next test.
TEST_F(ReaderTest, AFormatTheBuildCannotReadIsRefusedByName) {
  const std::string readable = readableList();
  uint32_t code = 0;
  EXPECT_EQ("letter.doc: a Word 97-2003 document; " + readable,
            refusal(std::string(kCompoundFile, 8), "letter.doc", nullptr, nullptr, &code));
  EXPECT_EQ(ENGINE_EFAILED, code);
}

TEST_F(ReaderTest, UnknownNamesAreBadParameters) {
  uint32_t code = 0;
  EXPECT_EQ("a.txt: unknown format 'rtf'; " + readableList(),
            refusal("x", "a.txt", "rtf", nullptr, &code));
  EXPECT_EQ(ENGINE_EBADPARAM, code);
  EXPECT_EQ(
      "a.txt: unknown encoding 'klingon' (ICU converter names: latin1, cp1252, "
      "iso-8859-15, utf-16le, ...)",
      refusal("x", "a.txt", nullptr, "klingon", &code));
  EXPECT_EQ(ENGINE_EBADPARAM, code);
}

// The literal list fixes the order as well as the names, so a reader added to or moved in the
// table needs a change here. The second check compares readableList with a written-out sentence,
// since the tests above use that helper for what they expect.
TEST_F(ReaderTest, TheFormatNamesAreListed) {
  std::vector<std::string> names;
  for (uint32_t i = 0; EngineReaderName(i) != nullptr; ++i) names.push_back(EngineReaderName(i));
  EXPECT_EQ((std::vector<std::string>{"docx", "odt", "html", "markdown", "eml", "csv", "text",
                                      "fixture", "pdf"}),
            names);
  EXPECT_EQ("this build reads docx, odt, html, markdown, eml, csv, text, pdf", readableList());
}

}  // namespace
