// The PDF reader on answers written by the test: a stand-in helper (a
// shell script named by ANNO_PDF_HELPER) prints them, so the document the
// reader builds — pages with their sizes, words with their boxes, hidden
// words, images, properties — and every way it refuses one are checked
// without poppler.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "readers/readers_test_support.h"
#include "util/param_names.h"

namespace {

using readers_test::ReaderTest;
using readers_test::Section;

// Opens documents through the engine's public calls while a shell script takes the place of the
// PDF helper. A test first calls helperAnswers, which writes the answer and the script and names
// the script in ANNO_PDF_HELPER; then open or refusal makes the reader run it, and engine queries
// show what became of the answer. The script never reads its input, so the bytes of this PDF do
// not affect the answer. The files live in a directory made for each test, and the variable is
// cleared at its end because it belongs to the whole process.
const std::string kPdf = "%PDF-1.7\n%fake\n";

class PdfReaderTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/anno-pdf-reader-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    dir_ = dir;
  }
  void TearDown() override {
    unsetenv("ANNO_PDF_HELPER");
    // rmdir removes only an empty directory, so a file that a test or the script newly creates
    // there has to be added to this list. Removing a name that was not created just fails and does
    // no harm.
    for (const char* name : {"helper", "answer", "args", "doc.pdf"}) {
      std::remove((dir_ + "/" + name).c_str());
    }
    rmdir(dir_.c_str());
    ReaderTest::TearDown();
  }

  // The stand-in helper prints `answer` (after writing its arguments to
  // the file "args"), then runs `then` (shell).
  void helperAnswers(const std::string& answer, const std::string& then = "") {
    // The answer goes through a file of its own, so its quotes, backslashes and non-ASCII bytes
    // need no shell quoting. The temporary stream closes the file at the end of the statement,
    // before the helper can run.
    std::ofstream(dir_ + "/answer", std::ios::binary) << answer;
    std::string script = dir_ + "/helper";
    // The shell's exit status is that of its last command, so `then` decides how the helper seems
    // to end; when it is empty, cat decides. The stream must be closed before the script is
    // started, since Linux refuses to execute a file that is open for writing.
    std::ofstream(script) << "#!/bin/sh\necho \"$@\" > '" << dir_ << "/args'\ncat '" << dir_
                          << "/answer'\n"
                          << then << "\n";
    chmod(script.c_str(), 0755);
    setenv("ANNO_PDF_HELPER", script.c_str(), 1);
  }

  // Gives the first line of "args", or an empty string when the helper has not run. echo joins the
  // arguments with spaces, so the borders between them are lost.
  std::string argsGiven() const {
    std::ifstream in(dir_ + "/args");
    std::string line;
    std::getline(in, line);
    return line;
  }

  std::string dir_;
};

// Each character has its own four numbers: "there" has five boxes and the address fifteen. The
// emoji is one code point and has one box.
const char kTwoPages[] =
    "anno-pdf 1 2\n"
    "page 1 612.00 792.00\n"
    "word visible space Hi 72.00 80.00 79.50 92.00 79.50 80.00 82.00 92.00\n"
    "word visible line there 90 80 91 92 91 80 92 92 92 80 93 92 93 80 94 92 94 80 95 92\n"
    "word invisible line ann@example.org 72 100 73 110 73 100 74 110 74 100 75 110 75 100 76 110 "
    "76 100 77 110 77 100 78 110 78 100 79 110 79 100 80 110 80 100 81 110 81 100 82 110 82 100 "
    "83 110 83 100 84 110 84 100 85 110 85 100 86 110 86 100 87 110\n"
    "word visible block End. 72 120 73 130 73 120 74 130 74 120 75 130 75 120 76 130\n"
    "image 10.00 20.00 110.00 220.00\n"
    "page 2 200.50 100.00\n"
    "word covered none \xF0\x9F\x98\x80 1 2 3 4\n"
    "prop info 0 Author Ann\\x20Example\n"
    "prop xmp 0 metadata <x:xmpmeta/>\n"
    "prop outline 0 1 Chapter\n"
    "prop note 2 Text Call\\x20me\n"
    "prop note 2 Text.author Bo\n"
    "prop link 1 target https://example.org\n"
    "prop field 0 form.email ann@example.org\n"
    "end\n";

TEST_F(PdfReaderTest, BuildsPagesWordsImagesAndProperties) {
  helperAnswers(kTwoPages);
  uint64_t doc = open(kPdf, "doc.pdf");
  ASSERT_NE(0u, doc);
  // Neighbouring words of the same visibility join into one item, and the field after the
  // visibility decides what follows a word: "space" adds a space, "line" and "block" a newline,
  // "none" nothing. Invisible and covered words both come out as hidden text. The image follows
  // the words of its page, and the properties form a last section after the pages.
  std::vector<Section> want = {
      {ENGINE_SECTION_BODY, {"Hi there\n", "hidden:ann@example.org\n", "End.\n", "object:image"}},
      {ENGINE_SECTION_BODY, {"hidden:\xF0\x9F\x98\x80"}},
      {ENGINE_SECTION_PROPERTIES,
       {"Author: Ann Example\n", "XMP metadata: <x:xmpmeta/>\n", "Outline: Chapter\n",
        "Note on page 2: Call me\n", "Note author on page 2: Bo\n",
        "Link on page 1: https://example.org\n", "Form field form.email: ann@example.org\n"}}};
  EXPECT_EQ(want, readers_test::sections(doc));
  EXPECT_EQ("-", argsGiven());  // no options: only the PDF, on standard input
}

TEST_F(PdfReaderTest, PagesHaveTheirSizesAndCharactersTheirBoxes) {
  helperAnswers(kTwoPages);
  uint64_t doc = open(kPdf, "doc.pdf");
  ASSERT_NE(0u, doc);
  double width = 0, height = 0;
  ASSERT_EQ(ENGINE_OK, EngineSectionSize(doc, 1, &width, &height));
  EXPECT_EQ(200.5, width);
  EXPECT_EQ(100.0, height);
  EXPECT_EQ(ENGINE_ENOTFOUND, EngineSectionSize(doc, 2, &width, &height));  // properties
  ENGINEBOX box;
  ASSERT_EQ(ENGINE_OK, EngineCharBox(doc, 1, &box));  // the 'i' of "Hi"
  EXPECT_EQ(79.5, box.left);
  EXPECT_EQ(80.0, box.top);
  EXPECT_EQ(82.0, box.right);
  EXPECT_EQ(92.0, box.bottom);
  EXPECT_EQ(ENGINE_ENOTFOUND, EngineCharBox(doc, 2, &box));  // the space the reader added
  ASSERT_EQ(ENGINE_OK, EngineCharBox(doc, 9, &box));         // hidden text has boxes too
  EXPECT_EQ(72.0, box.left);
  EXPECT_EQ(100.0, box.top);
  // The image: position 44 (after 9 + 23 + 5 + ... units).
  ENGINEITEM image;
  // An item id is the section number shifted left by 16 bits plus the item's index. So 3 is the
  // fourth item of the first page, the image, and 1 << 16 below is the first item of the second
  // page.
  ASSERT_EQ(ENGINE_OK, EngineGetItem(doc, 3, &image));
  ASSERT_EQ(ENGINE_OK, EngineCharBox(doc, image.firstPos, &box));
  EXPECT_EQ(10.0, box.left);
  EXPECT_EQ(220.0, box.bottom);
  // Both units of the astral character carry its box.
  ENGINEITEM astral;
  ASSERT_EQ(ENGINE_OK, EngineGetItem(doc, 1 << 16, &astral));
  ASSERT_EQ(ENGINE_OK, EngineCharBox(doc, astral.firstPos + 1, &box));
  EXPECT_EQ(3.0, box.right);
}

// A writer draws the pages again from the bytes the document was read
// from; a document without pages keeps none.
TEST_F(PdfReaderTest, KeepsTheBytesItWasReadFrom) {
  helperAnswers(kTwoPages);
  uint64_t doc = open(kPdf, "doc.pdf");
  ASSERT_NE(0u, doc);
  const char* bytes = nullptr;
  size_t length = 0;
  ASSERT_EQ(ENGINE_OK, EngineSourceBytes(doc, &bytes, &length));
  EXPECT_EQ(kPdf, std::string(bytes, length));
  uint64_t text = open("plain text\n", "doc.txt");
  ASSERT_NE(0u, text);
  EXPECT_EQ(ENGINE_ENOTFOUND, EngineSourceBytes(text, &bytes, &length));
  // A missing place for the result is reported as a bad parameter even though this document does
  // have bytes to give.
  EXPECT_EQ(ENGINE_EBADPARAM, EngineSourceBytes(doc, nullptr, &length));
}

TEST_F(PdfReaderTest, APageLongerThanASectionKeepsItsSizeAndBoxes) {
  // One word of 70,000 characters: it goes on in a continuation section.
  std::string answer = "anno-pdf 1 1\npage 1 300 400\nword visible none " + std::string(70000, 'a');
  // The left edge changes with the index, so a box that slipped to another character would show.
  // The last character, 69999, has left edge 99.
  for (int i = 0; i < 70000; ++i) answer += " " + std::to_string(i % 300) + " 5 1 6";
  answer += "\nend\n";
  helperAnswers(answer);
  uint64_t doc = open(kPdf, "doc.pdf");
  ASSERT_NE(0u, doc);
  uint32_t sections = 0, flags = 0;
  EngineSectionCount(doc, &sections);
  // The answer has no properties, so the second section can only be the rest of the page. It has
  // to report the page's size as its own.
  ASSERT_EQ(2u, sections);
  EXPECT_EQ(ENGINE_OK, EngineSectionFlags(doc, 1, &flags));
  EXPECT_EQ(ENGINE_SECTION_CONTINUATION, flags);
  double width = 0, height = 0;
  ASSERT_EQ(ENGINE_OK, EngineSectionSize(doc, 1, &width, &height));
  EXPECT_EQ(400.0, height);
  ENGINEBOX box;
  ASSERT_EQ(ENGINE_OK, EngineCharBox(doc, 69999, &box));
  EXPECT_EQ(69999 % 300, box.left);
}

TEST_F(PdfReaderTest, TheToolsOptionsReachTheHelper) {
  // An answer with no pages is complete and opens without error, which is enough here because only
  // the arguments matter.
  helperAnswers("anno-pdf 1 0\nend\n");
  std::string path = dir_ + "/doc.pdf";
  std::ofstream(path, std::ios::binary) << kPdf;
  ENGINEREADOPTIONS options = {sizeof options, 1, "pass word", "deu"};
  uint64_t doc = 0;
  ASSERT_EQ(ENGINE_OK, EngineOpenFileWith(path.c_str(), nullptr, nullptr, &options, &doc))
      << EngineLastError();
  // This document was not opened through open(), so the fixture does not know it and the test
  // closes it itself.
  EngineCloseDocument(doc);
  // The password is a single argument that only looks like two because of echo. The PDF still goes
  // to standard input, shown by the final "-", although the document was opened by path.
  EXPECT_EQ("--password pass word --ocr-lang deu -", argsGiven());
  // A size smaller than the struct is refused as a bad parameter.
  options.size = 4;
  EXPECT_EQ(ENGINE_EBADPARAM, EngineOpenFileWith(path.c_str(), nullptr, nullptr, &options, &doc));
}

struct RefusalCase {
  const char* name;
  std::string answer;
  const char* then;     // shell run by the helper after its answer
  const char* message;  // after "doc.pdf: "
};

// Joins the fixture with a parameter, so that the refusals use the same script and directory as
// the other tests.
class PdfReaderRefusalTest : public PdfReaderTest,
                             public testing::WithParamInterface<RefusalCase> {};

TEST_P(PdfReaderRefusalTest, RefusesNamingTheFileAndThePage) {
  helperAnswers(GetParam().answer, GetParam().then);
  uint32_t code = 0;
  // The whole message is compared, unlike in the parser's test, so any change of wording has to be
  // made in the table too.
  EXPECT_EQ(std::string("doc.pdf: ") + GetParam().message,
            refusal(kPdf, "doc.pdf", nullptr, nullptr, &code));
  EXPECT_EQ(ENGINE_EFAILED, code);
}

// Pages 1 and 3 of Scan are empty but have no scan mark, so only page 2 is named. In Refused the
// reason from the answer wins over exit status 1. Crashed kills its own shell after two of four
// page lines, so page 2, the last one begun, is named. FailedBeforeAnswering has no page line, and
// its message leaves the page out.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdfReaderRefusalTest,
    testing::Values(
        RefusalCase{"Scan",
                    "anno-pdf 1 3\npage 1 1 1\npage 2 1 1\nimage 0 0 1 1\nscan\npage 3 1 1\nend\n",
                    "", "page 2 has no text layer; --ocr reads it"},
        RefusalCase{"Refused", "refused encrypted\\x20PDF:\\x20give\\x20its\\x20password\nend\n",
                    "exit 1", "encrypted PDF: give its password"},
        RefusalCase{"Malformed", "anno-pdf 1 1\npage 1 1 1\nword visible none ab 1 2 3 4\nend\n",
                    "", "the PDF reader's answer is malformed on page 1: line 3: missing field"},
        RefusalCase{"Crashed", "anno-pdf 1 4\npage 1 1 1\npage 2 1 1\n", "kill -SEGV $$",
                    "the PDF reader ended on page 2 (signal Segmentation fault); the PDF may be "
                    "damaged or too large"},
        RefusalCase{"FailedBeforeAnswering", "", "exit 3",
                    "the PDF reader ended (exit status 3); the PDF may be damaged or too large"}),
    test_names::ByName());

// No script is written here; the variable names a path that does not exist. The message carries
// the system's reason, so a wrong path can be told from a helper that started and then failed.
TEST_F(PdfReaderTest, AMissingHelperIsARefusal) {
  setenv("ANNO_PDF_HELPER", "/nonexistent/anno-pdf", 1);
  EXPECT_EQ("doc.pdf: cannot run the PDF reader /nonexistent/anno-pdf: No such file or directory",
            refusal(kPdf, "doc.pdf"));
}

}  // namespace
