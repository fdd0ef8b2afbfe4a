// Malformed packages and messages: every refusal names the file, the part
// and, for XML, the line and column; a package that unpacks beyond the
// bounds is refused as a possible zip bomb.
#include <gtest/gtest.h>

#include <string>

#include "../platform/readers/zip_package.h"
#include "anno/engine_builder.h"
#include "readers/readers_test_support.h"
#include "util/office_documents.h"
#include "util/param_names.h"
#include "util/zip_writer.h"

namespace {

using anno_test::docxOf;
using anno_test::odtOf;

// One package or message that must be refused. The message is compared whole, so the positions in
// it depend on the exact bytes of the case.
struct ErrorCase {
  const char* name;
  std::string bytes;
  const char* fileName;
  const char* format;  // null: found by its content
  std::string message;
};

class PackageErrorTest : public readers_test::ReaderTest,
                         public testing::WithParamInterface<ErrorCase> {};

TEST_P(PackageErrorTest, IsRefusedNamingThePart) {
  // Starts at 0, so the check below passes only if refusal() stored the error code.
  uint32_t code = 0;
  const ErrorCase& c = GetParam();
  EXPECT_EQ(c.message, refusal(c.bytes, c.fileName, c.format, nullptr, &code));
  EXPECT_EQ(ENGINE_EFAILED, code);
}

// Flips one bit in the first byte of the given text and leaves every length and offset in the
// archive as it was, so only the checksum of that part no longer fits. The text must be found as
// it stands in the archive: the part has to be stored uncompressed, and the search result is used
// as an index without a check.
std::string withDamagedByte(std::string zip, const std::string& inside) {
  zip[zip.find(inside)] ^= 0x20;
  return zip;
}

// The first case starts with the signature of a zip entry, so the archive has to be refused for
// what follows it. In the damaged part the opening bracket of the body tag is changed, yet the
// expected message is the CRC error and not one about XML.
INSTANTIATE_TEST_SUITE_P(
    Zip, PackageErrorTest,
    testing::Values(
        ErrorCase{"NotAZip", "PK\x03\x04 and no more", "r.docx", "docx",
                  "r.docx: not a zip archive"},
        ErrorCase{"Empty", "", "r.docx", "docx", "r.docx: not a zip archive: the file is empty"},
        ErrorCase{"NoDocumentPart", test_zip::ZipWriter().add("other.xml", "<x/>").finish(),
                  "r.docx", "docx",
                  "r.docx: word/document.xml: missing: the package holds no document"},
        ErrorCase{"NoContentPart",
                  test_zip::ZipWriter()
                      .add("mimetype", "application/vnd.oasis.opendocument.text")
                      .finish(),
                  "r.odt", nullptr, "r.odt: content.xml: missing: the package holds no document"},
        ErrorCase{"DamagedPart", withDamagedByte(docxOf("<w:p/>"), "<w:body>"), "r.docx", nullptr,
                  "r.docx: word/document.xml: damaged: CRC error"}),
    test_names::ByName());

// A mismatch is reported just past the closing tag: the bogus tag has 10 characters, so column 11,
// and the 7 characters of the core properties give column 8. The DOCTYPE is refused at its opening
// bracket, column 13, before the entity is declared. Column 790 in the last case counts everything
// odtOf puts before the text on that line, so a change to its wrapper moves the number.
INSTANTIATE_TEST_SUITE_P(
    Xml, PackageErrorTest,
    testing::Values(
        ErrorCase{"DocxTagMismatch", docxOf("<w:p>\n<w:r>\n<w:t>a</w:t></w:r>\n</w:bogus>"),
                  "r.docx", nullptr,
                  "r.docx: word/document.xml: line 4, column 11: XML error: Opening and ending "
                  "tag mismatch: p line 1 and bogus"},
        ErrorCase{"EntitiesNeedADoctypeWhichIsRefused",
                  test_zip::ZipWriter()
                      .add("word/document.xml",
                           "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY a 'aaaa'>]><x>&a;</x>")
                      .finish(),
                  "r.docx", nullptr,
                  "r.docx: word/document.xml: line 2, column 13: XML error: a DOCTYPE, which a "
                  "package part never has"},
        ErrorCase{"DocxStylesPartCutShort",
                  docxOf("<w:p/>",
                         "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/"
                         "officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>",
                         {{"word/styles.xml", "<w:styles xmlns:w=\"urn:w\">\n<w:style>"}}),
                  "r.docx", nullptr,
                  "r.docx: word/styles.xml: line 2, column 10: XML error: Extra content at the "
                  "end of the document"},
        ErrorCase{"DocxCoreProperties", docxOf("<w:p/>", "", {{"docProps/core.xml", "<a></b>"}}),
                  "r.docx", nullptr,
                  "r.docx: docProps/core.xml: line 1, column 8: XML error: Opening and ending tag "
                  "mismatch: a line 1 and b"},
        ErrorCase{"OdtUnboundPrefix", odtOf("<text:p>a<x:y/></text:p>"), "r.odt", nullptr,
                  "r.odt: content.xml: line 1, column 790: XML error: Namespace prefix x on y is "
                  "not defined"}),
    test_names::ByName());

// Byte 20 is where the Content-Type line starts, after the 19 characters of the From line and its
// newline. Entities are numbered by their place in the tree: 1 is the message itself and 1.2 its
// second part. Byte 2 in the last case counts from the start of that part's body, after "ab", not
// from the start of the message.
INSTANTIATE_TEST_SUITE_P(
    Mime, PackageErrorTest,
    testing::Values(
        ErrorCase{"MultipartWithoutBoundary",
                  "From: a@example.org\nContent-Type: multipart/mixed\n\nxx", "m.eml", "eml",
                  "m.eml: message: byte 20: a multipart without a boundary (mixed); refused, as "
                  "part of its content could not be read"},
        ErrorCase{"NoHeaderBlock", "just text", "m.eml", "eml",
                  "m.eml: message: byte 0: an invalid header name (just text); refused, as part "
                  "of its content could not be read"},
        ErrorCase{"UnknownCharset",
                  "From: a@example.org\nContent-Type: text/plain; charset=x-klingon\n\nxx", "m.eml",
                  "eml", "m.eml: MIME entity 1 (text/plain): unknown charset \"x-klingon\""},
        ErrorCase{"BytesNotInTheCharset",
                  "From: a@example.org\nContent-Type: multipart/mixed; boundary=b\n\n--b\n\nok\n"
                  "--b\nContent-Type: text/plain; charset=utf-8\n\nab\xff\n--b--\n",
                  "m.eml", "eml",
                  "m.eml: MIME entity 1.2 (text/plain): byte 2 is not text in its charset utf-8"}),
    test_names::ByName());

// The bounds of a package, small here: a part beyond one, then parts that
// together (with what the refused part unpacked) go beyond the other.
TEST(ZipBoundsTest, APartOrAPackageThatUnpacksBeyondTheBoundsIsRefused) {
  const std::string mib(1u << 20, '0');
  // The sizes are chosen against the two bounds: big.xml is one byte over 1 MiB, a.xml is half a
  // MiB, and b.xml is exactly 1 MiB, which the bound of one part still allows.
  const std::string zip = test_zip::ZipWriter()
                              .add("big.xml", mib + "0")
                              .add("a.xml", mib.substr(0, mib.size() / 2))
                              .add("b.xml", mib)
                              .finish();
  // The first number is the bound of a single part, 1 MiB, the second that of all parts together,
  // 2 MiB.
  readers::ZipPackage package(zip, 1u << 20, 2u << 20);
  try {
    package.read("big.xml");
    // Reached only if read() did not throw. FAIL also leaves the test, so the later sums are not
    // checked on a wrong start.
    FAIL() << "a part beyond the bound was read";
  } catch (const engine::LoadError& e) {
    EXPECT_STREQ(
        "big.xml: unpacks to more than 1 MiB (the limit of one part); refused as a possible zip "
        "bomb",
        e.what());
  }
  // The refusal does not spoil the package: another part can still be read. The count is now about
  // 1.5 MiB, 1 from the refused part and a half from this one.
  EXPECT_EQ(mib.size() / 2, package.read("a.xml").size());
  try {
    package.read("b.xml");
    FAIL() << "parts beyond the bound were read";
  } catch (const engine::LoadError& e) {
    // About 1.5 MiB and 1 more go beyond 2, so the message names the package bound. If the refused
    // part were not counted, the sum would be 1.5 MiB and b.xml would be read.
    EXPECT_STREQ(
        "b.xml: unpacks to more than 2 MiB (the limit of a whole package); refused as a "
        "possible zip bomb",
        e.what());
  }
}

}  // namespace
