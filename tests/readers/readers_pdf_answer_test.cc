// The parser of the PDF helper's answer: a complete answer read back field
// by field, and a table of broken answers, each refused with the line and
// what is wrong.
#include <gtest/gtest.h>

#include <string>

#include "pdf_answer.h"
#include "util/param_names.h"

namespace {

using readers::parsePdfAnswer;
using readers::PdfAfter;
using readers::PdfHidden;

// Feeds answers as plain text to parsePdfAnswer and checks either the fields of the struct it
// returns or the message of the PdfAnswerError it throws. An answer opens with a version and a
// page count, goes on with one record a line and closes with "end". Words, images and the scan
// mark belong to the page line above them, while properties are kept on the answer itself and
// carry their own page number. The good answer below and the broken ones share this grammar, so a
// change to a record has to be made in both.
const char kAnswer[] =
    "anno-pdf 1 2\n"
    "page 1 612.00 792.00\n"
    "word visible space Hi 72.00 80.00 79.50 92.00 79.50 80.00 82.00 92.00\n"
    "word covered line a\\x20b\\x5c 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n"
    "word invisible block \xF0\x9F\x98\x80 -1.5 0 2 3\n"
    "image 0 0 612 792\n"
    "page 2 100 50.5\n"
    "scan\n"
    "prop info 0 Author Ann\\x20Example\n"
    "prop note 2 Text -\n"
    "end\n";

TEST(PdfAnswerTest, ReadsEveryRecord) {
  readers::PdfAnswer answer = parsePdfAnswer(kAnswer);
  // The size checks are fatal because the lines after them index into the vectors. The two pages
  // also match the count in the header line.
  ASSERT_EQ(2u, answer.pages.size());
  const readers::PdfPage& first = answer.pages[0];
  EXPECT_EQ(612.0, first.width);
  EXPECT_EQ(792.0, first.height);
  ASSERT_EQ(3u, first.words.size());
  EXPECT_EQ(u"Hi", first.words[0].text);
  EXPECT_EQ(PdfAfter::kSpace, first.words[0].after);
  // A word has one box for each UTF-16 unit, written as left, top, right, bottom. "Hi" has eight
  // numbers, so its second box starts at the fifth, 79.50.
  EXPECT_EQ(79.5, first.words[0].boxes[1].left);
  EXPECT_EQ(92.0, first.words[0].boxes[1].bottom);
  // Escapes: the space and the backslash inside a word.
  EXPECT_EQ(u"a b\\", first.words[1].text);
  EXPECT_EQ(PdfHidden::kCovered, first.words[1].hidden);
  // Boxes are counted on the text after its escapes are decoded. The escaped field is ten
  // characters long but stands for four units, so sixteen numbers follow and the last box starts
  // with 13.
  EXPECT_EQ(13.0, first.words[1].boxes[3].left);
  // An astral code point: two UTF-16 units, each with the code point's box.
  EXPECT_EQ(u"\U0001F600", first.words[2].text);
  ASSERT_EQ(2u, first.words[2].boxes.size());
  // Box coordinates may be negative, unlike a page's width and height, which the NegativePage case
  // shows being refused.
  EXPECT_EQ(-1.5, first.words[2].boxes[1].left);
  EXPECT_EQ(PdfAfter::kBlock, first.words[2].after);
  ASSERT_EQ(1u, first.images.size());
  EXPECT_EQ(612.0, first.images[0].right);
  EXPECT_FALSE(first.scan);
  EXPECT_TRUE(answer.pages[1].scan);
  EXPECT_EQ(50.5, answer.pages[1].height);
  ASSERT_EQ(2u, answer.properties.size());
  EXPECT_EQ("Ann Example", answer.properties[0].value);
  EXPECT_EQ(2, answer.properties[1].page);
  // A lone "-" stands for an empty value here. As the text of a word it is refused, as the
  // EmptyWord case shows.
  EXPECT_EQ("", answer.properties[1].value);
  // This takes the raw text, not a parsed answer, and gives the number on its last page line.
  EXPECT_EQ(2, readers::lastPageOf(kAnswer));
}

// A refusal has no header line and comes back as a normal result instead of an exception. Its
// reason is a single field, so the space in it has to be escaped.
TEST(PdfAnswerTest, ARefusalIsAnAnswer) {
  readers::PdfAnswer answer = parsePdfAnswer("refused encrypted\\x20PDF\nend\n");
  EXPECT_EQ("encrypted PDF", answer.refusal);
}

struct BrokenCase {
  const char* name;
  std::string answer;
  const char* message;  // a part of the message
};

class PdfAnswerBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(PdfAnswerBrokenTest, IsRefusedNamingTheLine) {
  try {
    parsePdfAnswer(GetParam().answer);
    // Without this line an accepted answer would pass the test silently, since nothing would be
    // thrown and the check in the handler would not run.
    FAIL() << "accepted";
  } catch (const readers::PdfAnswerError& error) {
    // The message is searched, not compared whole, so a case may leave out the line number where
    // only the reason matters.
    EXPECT_NE(std::string::npos, std::string(error.what()).find(GetParam().message))
        << error.what();
  }
}

const std::string kHead = "anno-pdf 1 1\npage 1 10 10\n";

// In CutMidLine the last line has no newline, while NoEnd has whole lines but no closing record.
// "ab" needs eight numbers and gets four; "a" needs four and gets five. 1e300 fits a double and is
// still refused, so numbers have a narrower range than the type. The bytes ed a0 80 would encode
// the surrogate U+D800, and they are found although they arrive as escapes, so UTF-8 is checked
// after decoding.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdfAnswerBrokenTest,
    ::testing::Values(
        BrokenCase{"Empty", "", "an empty answer"},
        BrokenCase{"NotTheHelper", "%PDF-1.7\n", "line 1: not an answer of anno-pdf"},
        BrokenCase{"OtherVersion", "anno-pdf 2 1\n", "line 1: an answer of another version"},
        BrokenCase{"CutMidLine", kHead + "word visible none a 1 2", "line 3: cut short"},
        BrokenCase{"NoEnd", kHead, "line 2: cut short (no \"end\")"},
        BrokenCase{"PagesMissing", "anno-pdf 1 2\npage 1 1 1\nend\n", "holds 1 of 2 pages"},
        BrokenCase{"PageOutOfOrder", "anno-pdf 1 2\npage 2 1 1\n", "line 2: page 2 out of order"},
        BrokenCase{"PageBeyondCount", kHead + "page 2 1 1\n", "line 3: page 2 out of order"},
        BrokenCase{"WordBeforePage", "anno-pdf 1 1\nword visible none a 1 2 3 4\n",
                   "line 2: \"word\" before any page"},
        BrokenCase{"TooFewBoxes", kHead + "word visible none ab 1 2 3 4\nend\n",
                   "line 3: missing field"},
        BrokenCase{"TooManyBoxes", kHead + "word visible none a 1 2 3 4 5\nend\n",
                   "line 3: unexpected field"},
        BrokenCase{"BadNumber", kHead + "word visible none a 1 2 x 4\nend\n",
                   "line 3: bad number \"x\""},
        BrokenCase{"InfiniteNumber", kHead + "image 1 2 inf 4\nend\n", "bad number \"inf\""},
        BrokenCase{"HugeNumber", kHead + "image 1 2 1e300 4\nend\n", "bad number"},
        BrokenCase{"NegativePage", "anno-pdf 1 1\npage 1 -5 10\n", "a negative page size"},
        BrokenCase{"UnknownVisibility", kHead + "word shown none a 1 2 3 4\nend\n",
                   "unknown visibility \"shown\""},
        BrokenCase{"UnknownEnd", kHead + "word visible tab a 1 2 3 4\nend\n",
                   "unknown word end \"tab\""},
        BrokenCase{"EmptyWord", kHead + "word visible none - \nend\n", "a word without text"},
        BrokenCase{"BadUtf8", kHead + "word visible none \xC3( 1 2 3 4 5 6 7 8\nend\n",
                   "ill-formed UTF-8 in a word"},
        BrokenCase{"EscapedSurrogate", kHead + "word visible none \\xed\\xa0\\x80 1 2 3 4\nend\n",
                   "ill-formed UTF-8"},
        BrokenCase{"CutEscape", kHead + "prop info 0 A \\x4\nend\n", "bad escape"},
        BrokenCase{"BadEscape", kHead + "prop info 0 A \\n\nend\n", "bad escape"},
        BrokenCase{"TwoSpaces", kHead + "image 1  2 3 4\nend\n", "empty field"},
        BrokenCase{"UnknownRecord", kHead + "font Helvetica\nend\n", "unknown record \"font\""},
        BrokenCase{"AfterEnd", kHead + "end\nend\n", "line 4: a record after \"end\""}),
    test_names::ByName());

}  // namespace
