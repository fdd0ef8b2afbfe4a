// ANResultText: every result code the module returns has its own text;
// any other code gets the one fixed text, never null.
#include <gtest/gtest.h>

#include <cstdint>

#include "anno/anno.h"
#include "util/param_names.h"

namespace {

struct Case {
  const char* name;
  uint32_t code;
  const char* text;
};

const Case kCases[] = {
    {"ok", ANERR_OK, "success"},
    {"allocfailed", ANERR_ALLOCFAILED,
     "a host memory block could not be had or grown, or the list is full"},
    {"badparam", ANERR_BADPARAM,
     "bad parameter: a null handle or pointer, an unknown type or record size"},
    {"failed", ANERR_FAILED, "failed: no annotation record, or the operation could not be done"},
    {"notfound", ANERR_NOTFOUND, "not found: no such item, annotation or position"},
    {"outofrange", ANERR_OUTOFRANGE, "an index outside a container"},
    // Values that queries answer instead of a code, neighbours of the
    // codes, and the extremes.
    {"query_value_2", 2, "unknown result code"},
    {"query_value_5", 5, "unknown result code"},
    {"query_value_6", 6, "unknown result code"},
    {"code_14", 14, "unknown result code"},
    {"code_136", 136, "unknown result code"},
    {"code_138", 138, "unknown result code"},
    {"all_ones", 0xFFFFFFFFu, "unknown result code"},
};

class ResultTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(ResultTextTest, NamesTheCode) {
  const char* text = ANResultText(GetParam().code);
  ASSERT_NE(nullptr, text);
  EXPECT_STREQ(GetParam().text, text);
  // A static text: the same pointer every time.
  EXPECT_EQ(text, ANResultText(GetParam().code));
}

INSTANTIATE_TEST_SUITE_P(Codes, ResultTextTest, ::testing::ValuesIn(kCases), test_names::ByName());

}  // namespace
