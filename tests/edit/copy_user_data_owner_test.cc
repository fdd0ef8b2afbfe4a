// A host block given to a document stays that document's to free however
// its entries are copied, into the document itself or out and back:
// ANClearUserData then ANDeInit on each document frees it exactly once.
#include <gtest/gtest.h>

#include <string>

#include "anno/engine_testing.h"
#include "anno/host.h"
#include "util/param_names.h"
#include "util/testutil.h"

namespace {

struct CopyCase {
  const char* name;
  bool roundTrip;  // out to a second document and back, else into itself
  uint16_t type;
};

class CopyUserDataOwnerTest : public anno_test::AnnoTest,
                              public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyUserDataOwnerTest, HostBlockIsFreedOnceByItsDocument) {
  const uint64_t blocks = EngineLiveBlocks();
  const uint64_t doc = openText("Hello world\n");
  const uint64_t other = openText("Hello world\n");
  const uint64_t block = SYSNativeAlloc(16);
  ASSERT_NE(0u, block);
  static const uint16_t kText[] = {'i', 'n', 's', 0};
  ANNOSPAN48 span{sizeof span, 1, {0, 0, 0, 0}, {0, 5, 0, 0}, block};
  ANNOINSERTTEXT48 ins{sizeof ins, 1, {0, 6, 0, 0}, block, kText, 0};
  const void* record = GetParam().type == ANTYPE_SPAN ? static_cast<const void*>(&span)
                                                      : static_cast<const void*>(&ins);
  ASSERT_EQ(ANERR_OK, ANAddAnno(doc, GetParam().type, record));
  if (GetParam().roundTrip) {
    ASSERT_EQ(ANERR_OK, ANCopyAnnos(other, doc));
    ASSERT_EQ(ANERR_OK, ANCopyAnnos(doc, other));
  } else {
    ASSERT_EQ(ANERR_OK, ANCopyAnnos(doc, doc));
  }
  for (uint64_t d : {doc, other}) {
    EXPECT_EQ(ANERR_OK, ANClearUserData(d));
    EXPECT_EQ(ANERR_OK, ANDeInit(d));
  }
  EXPECT_EQ(blocks, EngineLiveBlocks()) << "the host block was not freed";
  EXPECT_EQ(0u, EngineMisuseCount()) << EngineLastMisuse();
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CopyUserDataOwnerTest,
    ::testing::Values(CopyCase{"SpanIntoItself", false, ANTYPE_SPAN},
                      CopyCase{"SpanOutAndBack", true, ANTYPE_SPAN},
                      CopyCase{"InsertedTextIntoItself", false, ANTYPE_INSERTTEXT},
                      CopyCase{"InsertedTextOutAndBack", true, ANTYPE_INSERTTEXT}),
    test_names::ByName());

}  // namespace
