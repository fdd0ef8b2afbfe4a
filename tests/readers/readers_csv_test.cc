// The CSV reader: RFC 4180 fields, one text item per cell (a tab or the
// line break after it), so that cell (column, row) is the column-th item of
// the row-th line; malformed input refused with its line and column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/readers_test_support.h"
#include "util/param_names.h"

namespace {

using readers_test::ReaderTest;
using readers_test::Section;
using Sections = std::vector<Section>;

struct CsvCase {
  const char* name;
  std::string csv;
  // The cells of all records in one flat list, in source order. A cell that another follows in its
  // record ends with a tab, the last cell of a record with a line feed, whichever line end the
  // source used.
  std::vector<std::string> items;  // of section 0
};

class CsvTest : public ReaderTest, public testing::WithParamInterface<CsvCase> {};

// Comparing the whole list of sections also shows that a table makes exactly one section: the
// empty source still expects section 0, with no items.
TEST_P(CsvTest, OneItemPerCell) {
  uint64_t doc = open(GetParam().csv, "table.csv");
  ASSERT_NE(0u, doc);
  EXPECT_EQ((Sections{{0, GetParam().items}}), readers_test::sections(doc));
}

// In EmptyFields the source ",\r\n,x," has two records. The first holds two empty fields, giving
// "\t" and "\n"; the second holds empty, x and empty, giving "\t", "x\t" and "\n", although no
// line end closes it. A line break inside quotes stays as written, carriage return included.
INSTANTIATE_TEST_SUITE_P(
    Tables, CsvTest,
    testing::Values(CsvCase{"Records", "a,b\r\nc,d\r\n", {"a\t", "b\n", "c\t", "d\n"}},
                    CsvCase{"LineFeedsEndRecordsToo", "a,b\nc,d", {"a\t", "b\n", "c\t", "d\n"}},
                    CsvCase{"EmptyFields", ",\r\n,x,", {"\t", "\n", "\t", "x\t", "\n"}},
                    CsvCase{"QuotedFields",
                            "\"Meyer, Ilse\",\"say \"\"hi\"\"\"\r\n",
                            {"Meyer, Ilse\t", "say \"hi\"\n"}},
                    CsvCase{"LineBreaksInsideQuotes", "\"a\r\nb\",c\n", {"a\r\nb\t", "c\n"}},
                    CsvCase{"UnevenRecords", "a\nb,c,d\n", {"a\n", "b\t", "c\t", "d\n"}},
                    CsvCase{"SpacesAreKept", " a , b ", {" a \t", " b \n"}},
                    CsvCase{"Empty", "", {}}),
    test_names::ByName());

struct CsvErrorCase {
  const char* name;
  std::string csv;
  const char* message;
};

class CsvErrorTest : public ReaderTest, public testing::WithParamInterface<CsvErrorCase> {};

TEST_P(CsvErrorTest, IsRefusedWithItsPlace) {
  EXPECT_EQ(std::string("t.csv: ") + GetParam().message, refusal(GetParam().csv, "t.csv"));
}

// Columns count characters, not bytes: in TextAfterTheClosingQuote the opening quote is column 1,
// the two-byte letter column 2, the closing quote column 3 and the x column 4. An unclosed quote
// is reported where it opens, not where the input ends.
INSTANTIATE_TEST_SUITE_P(
    Tables, CsvErrorTest,
    testing::Values(
        CsvErrorCase{"QuoteInAnUnquotedField", "ok\nab\"c\n",
                     "line 2, column 3: a double quote inside a field that is not quoted"},
        CsvErrorCase{"TextAfterTheClosingQuote", "\"\xC3\xA9\"x,y",
                     "line 1, column 4: a closing double quote is followed by text (quote it as "
                     "\"\")"},
        CsvErrorCase{"UnclosedQuote", "a\n\"b\nc\nd",
                     "line 2, column 1: a quoted field is not closed (it opens here)"},
        CsvErrorCase{"LoneCarriageReturn", "a\rb",
                     "line 1, column 2: a carriage return without its line feed"}),
    test_names::ByName());

}  // namespace
