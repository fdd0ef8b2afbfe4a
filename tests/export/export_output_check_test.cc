// The check after a write: what a reader of each output format can read
// of a redacted stretch is found, however it is spelt, and what merely
// looks like part of it is not.
#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "export_job.h"
#include "finder.h"
#include "output_check.h"
#include "util/param_names.h"

namespace {

using annoexport::Readback;

// `output` is written in the format `kind`, and `leaks` says whether the search must find
// `stretch` in what readBack makes of it.
struct LeakCase {
  const char* name;
  Readback kind;
  const char* output;
  const char* stretch;
  bool leaks;
};

// The rows set hits beside near misses. "Ana" is not found inside "Bananas", nor the two-letter
// "ox" even as a whole word, yet two characters, U+674E U+56DB, are found in the middle of a run
// without spaces, so the word edge and length rules for Latin must not be applied to such scripts.
// Table cells must stay apart: read as "AnaLind", they would hide "Ana" in a longer word.
const LeakCase kCases[] = {
    {"PlainText", Readback::Plain, "Call Ana Lindqvist today", "Lindqvist", true},
    {"OtherCase", Readback::Plain, "CALL LINDQVIST", "Lindqvist", true},
    {"FullWidth", Readback::Plain, "\xEF\xBC\xAC\xEF\xBD\x89\xEF\xBD\x8E\xEF\xBD\x84", "Lind",
     true},
    {"SoftHyphenInside", Readback::Plain, "Lind\xC2\xADqvist", "Lindqvist", true},
    {"ZeroWidthSpaceInside", Readback::Plain, "Lind\xE2\x80\x8Bqvist", "Lindqvist", true},
    {"DecomposedAccent", Readback::Plain, "Zoe\xCC\x88 wrote", "Zo\xC3\xAB", true},
    {"WhiteSpaceRuns", Readback::Plain, "Ana \n  Lindqvist", "Ana Lindqvist", true},
    {"UnspacedScript", Readback::Plain,
     "\xE8\xAF\xB7\xE8\x81\x94\xE7\xB3\xBB\xE6\x9D\x8E\xE5\x9B\x9B\xE7\xA1\xAE\xE8\xAE\xA4",
     "\xE6\x9D\x8E\xE5\x9B\x9B", true},
    {"InsideALongerWord", Readback::Plain, "Bananas are yellow", "Ana", false},
    {"TooShortToSearch", Readback::Plain, "an ox", "ox", false},
    {"Blocks", Readback::Plain, "Dear \xE2\x96\x88\xE2\x96\x88\xE2\x96\x88,", "Ana", false},
    {"HtmlReference", Readback::Html, "<p>L&#105;nd&#x71;vist</p>", "Lindqvist", true},
    {"HtmlSplitByInlineTags", Readback::Html, "<p><b>Lind</b>qvist</p>", "Lindqvist", true},
    {"HtmlCellsApart", Readback::Html, "<td>Ana</td><td>Lind</td>", "Ana", true},
    {"HtmlAttribute", Readback::Html, "<span title=\"Mr Lindqvist\">x</span>", "Lindqvist", true},
    {"HtmlComment", Readback::Html, "<!-- Lindqvist --><p>kept</p>", "Lindqvist", false},
    {"HtmlMarkupNames", Readback::Html, "<span class=\"hl\">kept</span>", "span", false},
    {"JsonEscape", Readback::Json, R"({"text": "Lind\u0071vist"})", "Lindqvist", true},
    {"JsonKey", Readback::Json, R"({"Lindqvist": 1})", "Lindqvist", true},
    {"JsonNumbersOnly", Readback::Json, R"({"n": 4111})", "4111", false},
    {"NotJsonReadAsText", Readback::Json, "{Lindqvist", "Lindqvist", true},
};

class OutputCheckTest : public ::testing::TestWithParam<LeakCase> {};

TEST_P(OutputCheckTest, FindsWhatAReaderReads) {
  const LeakCase& c = GetParam();
  bool found = false;
  annoexport::Leak leak;
  // readBack can return several texts, and a hit in one is enough. Once `found` is true the ||
  // skips the remaining searches, so `leak` still describes the hit when its index is checked.
  for (const std::u32string& text : annoexport::readBack(c.kind, c.output))
    found = found || annoexport::LeakSearch({"unrelated words", c.stretch}, U"").find(text, leak);
  EXPECT_EQ(c.leaks, found);
  if (found) {
    // The unrelated words have index 0, so 1 shows that the hit is credited to the right stretch.
    EXPECT_EQ(1u, leak.stretch);
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputCheckTest, ::testing::ValuesIn(kCases),
                         test_names::ByName());

TEST(OutputCheckTest, ManyStretchesAreSearchedInOnePass) {
  std::vector<std::string> stretches;
  // The stretches are secret0, secret7919, secret15838 and so on, up to 1999 * 7919 = 15,830,081,
  // which fits an int. Searched one at a time over 200,000 characters, they would mean some 400
  // million starting positions.
  for (int i = 0; i < 2000; ++i) stretches.push_back("secret" + std::to_string(i * 7919));
  std::u32string text(200000, U'x');
  annoexport::Leak leak;
  EXPECT_FALSE(annoexport::LeakSearch(stretches, U"").find(text, leak));
  // The spaces make the word stand alone: without the first it would run on from the x's, and a
  // hit inside a longer word does not count. 7919 is the number for i = 1, hence the index 1
  // below.
  text += U" secret" + std::u32string(U"7919") + U" ";
  EXPECT_TRUE(annoexport::LeakSearch(stretches, U"").find(text, leak));
  EXPECT_EQ(1u, leak.stretch);
}

// A name the document shows again outside its redaction is read there
// anyway: finding it in the output is no leak. One it shows nowhere else is.
TEST(OutputCheckTest, WhatTheDocumentShowsElsewhereIsNoLeak) {
  annoexport::Leak leak;
  const std::u32string output = U"Dear \u2588\u2588\u2588\u2588, yours, Lindqvist";
  // The second argument is the document's text outside its redactions, here with a line break
  // where the name was taken out. The output is the same in both calls; what changes the answer is
  // whether that text still has the name.
  EXPECT_FALSE(
      annoexport::LeakSearch({"Lindqvist"}, U"Dear \n, yours, Lindqvist").find(output, leak));
  EXPECT_TRUE(annoexport::LeakSearch({"Lindqvist"}, U"Dear \n, yours, Ana").find(output, leak));
}

// The letter the broken writer is given, as text and as a PDF drawn by
// cairo, whose pages the pdf format draws again.
void writeTextLetter(const std::string& path) {
  std::ofstream(path) << "Dear Ms Lindqvist,\nthank you for your letter.\n";
}

// The letter as a PDF, with `author` in its metadata unless null.
void drawPdfLetter(const std::string& path, const char* author) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 612, 792);
  if (author != nullptr) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, author);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12);
  cairo_move_to(cr, 72, 100);
  // Must begin like the text letter, because the test redacts the same character range in both.
  cairo_show_text(cr, "Dear Ms Lindqvist,");
  cairo_move_to(cr, 72, 120);
  cairo_show_text(cr, "thank you for your letter.");
  // The context holds a reference to the surface, so both must be released before cairo finishes
  // the PDF and the file can be read.
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void writePdfLetter(const std::string& path) { drawPdfLetter(path, nullptr); }

struct BrokenWriterCase {
  const char* name;
  const char* document;
  void (*write)(const std::string& path);
};

class BrokenWriterTest : public ::testing::TestWithParam<BrokenWriterCase> {};

// The check after a write, against a writer broken on purpose: a PDF whose
// text layer keeps the redacted name is deleted and the job fails; the
// same job without the fault writes its PDF.
TEST_P(BrokenWriterTest, WritesNothing) {
  if (!std::filesystem::exists(ANNO_PDF_HELPER)) GTEST_SKIP() << "no PDF helper in this build";
  // The 1 replaces a value already in the environment, and the new one stays set for the rest of
  // the process.
  setenv("ANNO_PDF_HELPER", ANNO_PDF_HELPER, 1);
  // Process id and case name keep parallel runs apart. The directory listing below fails on a file
  // it does not know, so nothing else may write here.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("anno_output_check." + std::to_string(getpid()) + GetParam().name);
  std::filesystem::create_directories(dir);
  const std::string document = (dir / GetParam().document).string();
  const std::string annotations = (dir / "letter.json").string();
  const std::string output = (dir / "out.pdf").string();
  GetParam().write(document);
  // "Dear Ms " is 8 characters and the name 9, so [8, 17) covers "Lindqvist" exactly.
  std::ofstream(annotations) << R"([{"type": "redaction", "range": {"acc": 8, "accend": 17}}])";
  annoexport::JobOptions options;
  options.format = annoexport::Format::Pdf;
  options.sheets.leaveRedactedText = true;
  annoexport::JobResult broken = annoexport::runJob(document, {annotations}, output, options, {});
  EXPECT_EQ(1, broken.status);
  EXPECT_NE(std::string::npos, broken.messages.find("can still be read in the output"))
      << broken.messages;
  EXPECT_FALSE(std::filesystem::exists(output));
  // Nor the temporary file the output was streamed into.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_TRUE(entry.path() == document || entry.path() == annotations) << entry.path();
  // Document, annotations and output path stay the same and just the fault is removed, so the
  // failure above can be put down to the flag. This must follow the directory listing, which would
  // otherwise meet out.pdf.
  options.sheets.leaveRedactedText = false;
  annoexport::JobResult sound = annoexport::runJob(document, {annotations}, output, options, {});
  EXPECT_EQ(0, sound.status) << sound.messages;
  EXPECT_TRUE(std::filesystem::exists(output));
  std::filesystem::remove_all(dir);
}

// The same with an author who is redacted: a writer that carries the
// author over unscrubbed is caught by the reading of the output's
// metadata.
void writeMarkdownWithAuthor(const std::string& path) {
  std::ofstream(path) << "---\nauthor: Ana Lindqvist\n---\n\nDear Ms Lindqvist,\n";
}

void writePdfWithAuthor(const std::string& path) { drawPdfLetter(path, "Ana Lindqvist"); }

class BrokenInfoTest : public ::testing::TestWithParam<BrokenWriterCase> {};

TEST_P(BrokenInfoTest, WritesNothing) {
  if (!std::filesystem::exists(ANNO_PDF_HELPER)) GTEST_SKIP() << "no PDF helper in this build";
  setenv("ANNO_PDF_HELPER", ANNO_PDF_HELPER, 1);
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("anno_info_check." + std::to_string(getpid()) + GetParam().name);
  std::filesystem::create_directories(dir);
  const std::string document = (dir / GetParam().document).string();
  const std::string output = (dir / "out.pdf").string();
  GetParam().write(document);
  // The options hold a bare pointer to the finder, so it has to outlive both runs.
  annofind::Finder finder;
  std::string error;
  // compile runs only once take has succeeded. The redaction comes from this search and not from
  // an annotation file, which is why both jobs are given an empty list.
  ASSERT_TRUE(finder.take(anno::kRedact, "Lindqvist", error) && finder.compile(error)) << error;
  annoexport::JobOptions options;
  options.format = annoexport::Format::Pdf;
  options.finder = &finder;
  options.sheets.leaveRedactedInfo = true;
  annoexport::JobResult broken = annoexport::runJob(document, {}, output, options, {});
  EXPECT_EQ(1, broken.status);
  EXPECT_NE(std::string::npos, broken.messages.find("can still be read in the output"))
      << broken.messages;
  EXPECT_FALSE(std::filesystem::exists(output));
  options.sheets.leaveRedactedInfo = false;
  annoexport::JobResult sound = annoexport::runJob(document, {}, output, options, {});
  EXPECT_EQ(0, sound.status) << sound.messages;
  EXPECT_TRUE(std::filesystem::exists(output));
  std::filesystem::remove_all(dir);
}

// Both rows carry the same author, one in Markdown front matter and one in a PDF's metadata, so
// the check is tried on two sources of the name.
const BrokenWriterCase kBrokenInfo[] = {
    {"Reflowed", "letter.md", writeMarkdownWithAuthor},
    {"PdfPages", "letter.pdf", writePdfWithAuthor},
};

INSTANTIATE_TEST_SUITE_P(Inputs, BrokenInfoTest, ::testing::ValuesIn(kBrokenInfo),
                         test_names::ByName());

const BrokenWriterCase kBrokenWriters[] = {
    {"Reflowed", "letter.txt", writeTextLetter},
    {"PdfPages", "letter.pdf", writePdfLetter},
};

INSTANTIATE_TEST_SUITE_P(Inputs, BrokenWriterTest, ::testing::ValuesIn(kBrokenWriters),
                         test_names::ByName());

}  // namespace
