// Who frees a list entry's user data: each block exactly once, whichever
// of ANClearUserData, ANClearAnnos, ANCopyAnnos and ANDeInit meets it,
// also when the engine fails under the import.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "anno/host.h"
#include "store/list_check.h"
#include "util/testutil.h"

using anno::checkDocList;

namespace {

using anno_test::pos;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string kExamples = std::string(ANNO_SOURCE_DIR) + "/examples/";

class UserDataTest : public anno_test::AnnoTest {
 protected:
  uint64_t report() { return openFixture(readFile(kExamples + "report.json")); }
  // The example annotations of the report; the import's code.
  uint32_t importExample(uint64_t doc) {
    const std::string json = readFile(kExamples + "report.annotations.json");
    ANNOPARSEREPORT r{};
    r.size = sizeof r;
    return AN(ANParseAnnosWithReport(doc, json.data(), json.size(), &r));
  }
  // The non-zero user data of the stored list entries.
  static std::set<uint64_t> userData(uint64_t doc) {
    std::set<uint64_t> out;
    for (uint32_t i = 0;; ++i) {
      ANNOGETRECORD rec{};
      if (AN(ANGetAnno(doc, i, &rec)) != 2) break;
      if (rec.type <= ANTYPE_POINTSPAN && rec.anno.list.userData != 0)
        out.insert(rec.anno.list.userData);
    }
    return out;
  }
  // A host block carried by a highlight the host adds itself.
  static uint64_t addHostHilite(uint64_t doc, ANNOPOS start, ANNOPOS end) {
    const uint64_t block = SYSNativeAlloc(16);
    ANNOLISTRECORD h{};
    h.size = 80;
    h.annoId = 7;
    h.start = start;
    h.end = end;
    h.userData = block;
    EXPECT_AN_OK(ANAddAnno(doc, ANTYPE_HILITE, &h));
    return block;
  }
};

TEST_F(UserDataTest, CopiesOfImportedHighlightsOwnBlocksOfTheirOwn) {
  const uint64_t src = report(), dst = report();
  ASSERT_AN_OK(importExample(src));
  const std::set<uint64_t> own = userData(src);
  ASSERT_FALSE(own.empty());
  const uint64_t afterImport = EngineLiveBlocks();
  ASSERT_AN_OK(ANCopyAnnos(dst, src));
  const std::set<uint64_t> copies = userData(dst);
  EXPECT_EQ(own.size(), copies.size());
  for (uint64_t c : copies) EXPECT_EQ(0u, own.count(c)) << "a block shared with the source";
  const uint64_t afterCopy = EngineLiveBlocks();
  EXPECT_LE(afterImport + copies.size(), afterCopy);
  // The README's end of a document, on both.
  EXPECT_AN_OK(ANClearUserData(src));
  EXPECT_EQ(afterCopy - own.size(), EngineLiveBlocks());
  EXPECT_AN_OK(ANDeInit(src));
  EXPECT_EQ(copies, userData(dst)) << "the copies outlive the source";
  const uint64_t live = EngineLiveBlocks();
  EXPECT_AN_OK(ANClearUserData(dst));
  EXPECT_EQ(live - copies.size(), EngineLiveBlocks());
  EXPECT_AN_OK(ANDeInit(dst));
}

TEST_F(UserDataTest, ACopiedHostBlockStaysTheSourcesAndIsFreedOnce) {
  const uint64_t src = openText("alpha beta\n"), dst = openText("alpha beta\n");
  const uint64_t block = addHostHilite(src, pos(0, 0), pos(0, 5));
  ASSERT_AN_OK(ANCopyAnnos(dst, src));
  EXPECT_EQ(std::set<uint64_t>{block}, userData(dst));
  const uint64_t live = EngineLiveBlocks();
  EXPECT_AN_OK(ANClearUserData(dst));
  EXPECT_EQ(live, EngineLiveBlocks()) << "the destination freed the source's block";
  EXPECT_TRUE(userData(dst).empty());
  EXPECT_AN_OK(ANClearUserData(src));
  EXPECT_EQ(live - 1, EngineLiveBlocks());
}

TEST_F(UserDataTest, ClearingTheAnnotationsFreesTheImportsBlocks) {
  const uint64_t doc = report();
  ASSERT_AN_OK(importExample(doc));
  const std::set<uint64_t> blocks = userData(doc);
  ASSERT_FALSE(blocks.empty());
  const uint64_t live = EngineLiveBlocks();
  EXPECT_AN_OK(ANClearAnnos(doc, 0, 0));
  EXPECT_TRUE(userData(doc).empty());
  EXPECT_EQ(live - blocks.size() - 1, EngineLiveBlocks()) << "the blocks and the list";
  EXPECT_AN_OK(ANClearUserData(doc));
}

TEST_F(UserDataTest, DeInitFreesTheImportsBlocksLeftWithoutClearUserData) {
  const uint64_t doc = report();
  const uint64_t before = EngineLiveBlocks();
  ASSERT_AN_OK(importExample(doc));
  EXPECT_AN_OK(ANDeInit(doc));
  EXPECT_EQ(before - 1, EngineLiveBlocks()) << "all but the record's block were the import's";
}

TEST_F(UserDataTest, DeInitThatCannotPinTheRecordOrListFailsAndKeepsAll) {
  for (uint32_t nth : {1u, 2u}) {
    SCOPED_TRACE(nth == 1 ? "the record" : "the list");
    const uint64_t doc = openText("alpha beta\n");
    const uint64_t block = addHostHilite(doc, pos(0, 0), pos(0, 5));
    const uint64_t live = EngineLiveBlocks();
    EngineFailCall("SYSNativeLock", nth, 0);
    EXPECT_EQ(ANERR_FAILED, AN(ANDeInit(doc)));
    EXPECT_EQ(live, EngineLiveBlocks());
    EXPECT_EQ(std::set<uint64_t>{block}, userData(doc)) << "the record is still there";
    EXPECT_AN_OK(ANClearUserData(doc));
    EXPECT_AN_OK(ANDeInit(doc));
    uint64_t record = 0;
    EXPECT_EQ(ANERR_FAILED, AN(GetAnnoFromDoc(doc, &record)));
  }
}

// List growth that fails after the entry was linked leaves the entry, and
// its block, with the list: the import must not free it.
TEST_F(UserDataTest, FailedGrowthUnderTheImportFreesEveryBlockOnce) {
  const uint64_t doc = report();
  EngineFailRealloc(1);
  EXPECT_EQ(ANERR_ALLOCFAILED, importExample(doc));
  EXPECT_EQ(1u, EngineFaultsFired());
  EXPECT_AN_OK(ANClearUserData(doc));
}

TEST_F(UserDataTest, EveryFailingLockOfTheImportFreesEveryBlockOnce) {
  uint64_t locks = 0;
  {
    const uint64_t doc = report();
    EngineResetCallCounts();
    ASSERT_AN_OK(importExample(doc));
    locks = EngineCallCount("SYSNativeLock");
    EXPECT_AN_OK(ANClearUserData(doc));
  }
  // At least the list's and the user-data block's of each of the eleven
  // text highlights (the import pins the record once).
  ASSERT_GT(locks, 22u);
  for (uint32_t nth = 1; nth <= locks; ++nth) {
    SCOPED_TRACE(testing::Message() << "lock " << nth);
    const uint64_t doc = report();
    const uint64_t before = EngineLiveBlocks();
    EngineFailCall("SYSNativeLock", nth, 0);
    importExample(doc);
    EngineClearFaults();
    EXPECT_AN_OK(ANClearUserData(doc));
    EXPECT_AN_OK(ANDeInit(doc));
    EXPECT_EQ(before - 1, EngineLiveBlocks()) << "blocks left behind";
    if (HasFailure()) break;
  }
}

// Every allocation of a copy can fail: the call says so, what went in is
// consistent, and every block is still freed once.
TEST_F(UserDataTest, EveryFailingAllocationOfACopyFreesEveryBlockOnce) {
  uint64_t allocs = 0;
  {
    const uint64_t src = report(), dst = report();
    ASSERT_AN_OK(importExample(src));
    EngineResetCallCounts();
    ASSERT_AN_OK(ANCopyAnnos(dst, src));
    allocs = EngineCallCount("SYSNativeAlloc");
    EXPECT_AN_OK(ANClearUserData(src));
    EXPECT_AN_OK(ANClearUserData(dst));
  }
  ASSERT_GT(allocs, 1u);
  uint32_t refused = 0;
  for (uint32_t nth = 1; nth <= allocs; ++nth) {
    SCOPED_TRACE(testing::Message() << "allocation " << nth);
    const uint64_t src = report(), dst = report();
    ASSERT_AN_OK(importExample(src));
    EngineFailAlloc(nth);
    const uint32_t rc = AN(ANCopyAnnos(dst, src));
    EXPECT_TRUE(rc == ANERR_OK || rc == ANERR_ALLOCFAILED) << rc;
    if (rc == ANERR_ALLOCFAILED) ++refused;
    EngineClearFaults();
    EXPECT_EQ("", checkDocList(dst));
    EXPECT_AN_OK(ANClearUserData(dst));
    EXPECT_AN_OK(ANClearUserData(src));
    if (HasFailure()) break;
  }
  EXPECT_GT(refused, 0u) << "a user-data block could not be copied";
}

}  // namespace
