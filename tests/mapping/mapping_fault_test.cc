// The failure paths of the position mapper: the map cannot be allocated,
// a chunker, document or content call fails while a map is built (the
// mapping gives that call's code and caches nothing half-built), the
// chunker cannot tell where a section starts or place a position.
#include <gtest/gtest.h>

#include <string>

#include "document/anno_doc.h"
#include "mapping/mapping_fixture.h"

using anno::ANNODOC;
using anno::DocRecord;

namespace {

using namespace mapping_test;
using anno_test::AnnoTest;

// A recognisable position that a call must leave alone.
constexpr ANNOPOS kSentinel = {0x12345678u, 0x9ABCDEF0u, 3, 4};

bool isSentinel(const ANNOPOS& p) {
  return p.itemId == kSentinel.itemId && p.charId == kSentinel.charId && p.kind == kSentinel.kind &&
         p.textIndex == kSentinel.textIndex;
}

class MappingFaultTest : public AnnoTest {
 protected:
  void SetUp() override {
    AnnoTest::SetUp();
    doc_ = openFixture(mappingFixture());
    mixed_ = sectionStart(doc_, kMixed);
    numbered_ = sectionStart(doc_, kNumbered);
    line_ = sectionStart(doc_, kLine);
    tail_ = sectionStart(doc_, kHiddenTail);
  }

  // ANMapPosition direction 0x1 for p, starting from the sentinel position.
  uint32_t mapToChunker(uint32_t p, ANNOPOS* out) {
    ANNOMAPPOS rec = toChunker(p);
    rec.pos = kSentinel;
    uint32_t rc = AN(ANMapPosition(doc_, &rec));
    *out = rec.pos;
    return rc;
  }
  uint32_t mapToChar(ANNOPOS pos, ANNOMAPPOS* out) {
    *out = toChar(pos);
    return AN(ANMapPosition(doc_, out));
  }
  // Maps p and checks that it lands on its own item.
  void expectMapped(uint32_t p) {
    ANNOPOS pos;
    ASSERT_AN_OK(mapToChunker(p, &pos)) << "character " << p;
    ASSERT_FALSE(isSentinel(pos)) << "character " << p << " was not mapped";
    ANNOMAPPOS back;
    ASSERT_AN_OK(mapToChar(pos, &back));
    EXPECT_EQ(p, back.charPos);
  }
  // Maps p and checks that its section's map is empty: 0, pos unchanged.
  void expectEmptyMap(uint32_t p) {
    ANNOPOS pos;
    EXPECT_AN_OK(mapToChunker(p, &pos)) << "character " << p;
    EXPECT_TRUE(isSentinel(pos)) << "character " << p << " was mapped";
  }
  ANNODOC snapshot() {
    DocRecord rec(doc_);
    EXPECT_TRUE(rec.ok());
    return *rec.get();
  }

  uint64_t doc_ = 0;
  uint32_t mixed_ = 0, numbered_ = 0, line_ = 0, tail_ = 0;
};

// The host blocks of a map being built cannot be had: allocated (the map,
// then its scratch buffer) or pinned (the document record is pinned first).
TEST_F(MappingFaultTest, MapAllocationFailureGives13AndTheMapIsBuiltAgain) {
  struct Case {
    const char* what;
    const char* service;
    uint32_t nth;  // counted from the start of the mapping
  } cases[] = {
      {"map", "SYSNativeAlloc", 1},
      {"scratch buffer", "SYSNativeAlloc", 2},
      {"map pinned", "SYSNativeLock", 2},
      {"scratch buffer pinned", "SYSNativeLock", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A document whose other sections are mapped, section 0 not yet.
    doc_ = openFixture(mappingFixture());
    expectMapped(line_);
    expectMapped(tail_);
    EngineFailCall(c.service, c.nth, ANERR_FAILED);
    ANNOPOS pos;
    EXPECT_EQ(ANERR_ALLOCFAILED, mapToChunker(mixed_ + 3, &pos));
    EXPECT_TRUE(isSentinel(pos));
    EXPECT_EQ(1u, EngineFaultsFired());
    EngineClearFaults();
    expectMapped(mixed_ + 3);
    ANNOMAPPOS back;
    EXPECT_AN_OK(mapToChar(anno_test::pos(0, 3), &back));
    EXPECT_EQ(mixed_ + 3, back.charPos);
  }
}

TEST_F(MappingFaultTest, MapAllocationFailureIsBadParamBackwards) {
  EngineFailAlloc(1);
  ANNOMAPPOS back;
  EXPECT_EQ(ANERR_BADPARAM, mapToChar(anno_test::pos(0, 3), &back));
  EXPECT_EQ(1u, EngineFaultsFired());
}

TEST_F(MappingFaultTest, ContentOpenFailureIsPassedOnAndTriedAgain) {
  EngineFailCall("CAOpenContent", 1, 9);
  ANNOPOS pos;
  EXPECT_EQ(9u, mapToChunker(mixed_ + 1, &pos));
  EXPECT_TRUE(isSentinel(pos));
  ANNODOC state = snapshot();
  EXPECT_EQ(0u, state.hView) << "the view is closed again";
  EXPECT_EQ(0u, state.hContent);
  EXPECT_EQ(1u, EngineCallCount("DACloseDocument"));

  expectMapped(mixed_ + 1);
  expectMapped(line_);
  EXPECT_EQ(2u, EngineCallCount("DAOpenDocument"));
  EXPECT_EQ(2u, EngineCallCount("CAOpenContent"));
}

TEST_F(MappingFaultTest, ContentOpenFailureIsBadParamBackwards) {
  EngineFailCall("CAOpenContent", 1, 18);
  ANNOMAPPOS back;
  EXPECT_EQ(ANERR_BADPARAM, mapToChar(anno_test::pos(0, 0), &back));
}

TEST_F(MappingFaultTest, SeekFailureNineIsPassedOnInBothDirections) {
  EngineFailCall("CASeek", 1, 9);
  ANNOPOS pos;
  EXPECT_EQ(9u, mapToChunker(mixed_ + 1, &pos));
  expectMapped(mixed_ + 1);

  EngineFailCall("CASeek", 1, 9);
  ANNOMAPPOS back;
  EXPECT_EQ(9u, mapToChar(anno_test::pos(5u << 16, 5u << 16), &back));
}

// Every call that building a map makes, failing in turn: the mapping gives
// the call's code, leaves the position alone, and once the fault is gone
// the section maps as it should (nothing half-built was cached).
TEST_F(MappingFaultTest, EveryHostFailureWhileBuildingAMapIsPassedOn) {
  struct Case {
    const char* service;
    uint32_t nth;  // counted from the first mapping of a fresh document
    uint32_t code;
  } cases[] = {
      {"CHGetItemCountById", 1, 18}, {"CHGetSectionInfo", 1, 18}, {"CHGetRunFromItemId", 2, 18},
      {"CHGetRunInfo", 2, 18},       {"CHGetRunInfo", 3, 18},     {"CHGetItemId", 2, 18},
      {"CHGetItem", 1, 25},          {"DAOpenDocument", 1, 18},   {"DASetOption", 1, 18},
      {"CAOpenContent", 1, 18},      {"CASeek", 1, 25},           {"CASeek", 1, 9},
      {"CAReadNext", 1, 18},         {"CAReadNext", 3, 18},       {"CHGetChangeItem", 1, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.service) + " call " + std::to_string(c.nth));
    doc_ = openFixture(mappingFixture());
    EngineFailCall(c.service, c.nth, c.code);
    ANNOPOS pos;
    EXPECT_EQ(c.code, mapToChunker(mixed_ + 7, &pos));
    EXPECT_TRUE(isSentinel(pos));
    EXPECT_EQ(1u, EngineFaultsFired());
    EngineClearFaults();
    expectMapped(mixed_ + 7);
    expectMapped(mixed_ + 1);
  }
}

TEST_F(MappingFaultTest, SectionStartUnknownLeavesTheCacheAlone) {
  expectMapped(mixed_ + 1);
  expectMapped(line_ + 1);
  EngineResetCallCounts();
  EngineFailCall("CHGetItemCountById", 1, 25);
  ANNOPOS pos;
  EXPECT_EQ(ANERR_NOTFOUND, mapToChunker(tail_ + 1, &pos));
  EXPECT_TRUE(isSentinel(pos));
  expectMapped(mixed_ + 2);
  expectMapped(line_ + 2);
  EXPECT_EQ(0u, EngineCallCount("CASeek")) << "both cached maps survived";
  expectMapped(tail_ + 1);

  EngineFailCall("CHGetItemCountById", 1, 25);
  ANNOMAPPOS back;
  EXPECT_EQ(ANERR_BADPARAM, mapToChar(anno_test::pos(1u << 16, kAll), &back));
}

TEST_F(MappingFaultTest, SectionTableFailureLaterOnKeepsWhatWasRead) {
  expectMapped(mixed_ + 1);  // the table holds section 0 now
  EngineResetCallCounts();
  EngineFailCall("CHGetSectionInfo", 1, 18);
  ANNOPOS pos;
  EXPECT_EQ(18u, mapToChunker(line_ + 1, &pos));
  EXPECT_TRUE(isSentinel(pos));
  EXPECT_EQ(1u, EngineFaultsFired());
  expectMapped(line_ + 1);
  expectMapped(mixed_ + 2);
  EXPECT_EQ(1u, EngineCallCount("CASeek")) << "section 0 stayed mapped";
}

TEST_F(MappingFaultTest, SecondNumberingItemThatCannotBeReadIsNotFoundBackwards) {
  // Item 2 of section 1 is numbered from 1000 in its second numbering.
  ANNOMAPPOS back;
  ASSERT_AN_OK(mapToChar(anno_test::pos(1u << 16 | 2, 1003), &back));
  EXPECT_EQ(numbered_ + 7 + 3, back.charPos);
  EngineFailCall("CHGetChangeItem", 1, 18);
  EXPECT_EQ(ANERR_NOTFOUND, mapToChar(anno_test::pos(1u << 16 | 2, 1003), &back));
  EXPECT_EQ(1u, EngineFaultsFired());
}

TEST_F(MappingFaultTest, ChunkerCannotPlaceThePosition) {
  struct Case {
    const char* service;
    uint32_t nth;
    uint32_t direction;
  } cases[] = {
      {"CHGetItemId", 1, 0x1},        {"CHGetRunFromItemId", 1, 0x1}, {"CHGetRunInfo", 1, 0x1},
      {"CHGetRunFromItemId", 1, 0x2}, {"CHGetRunInfo", 1, 0x2},
  };
  for (const Case& c : cases) {
    EngineFailCall(c.service, c.nth, 18);
    uint32_t rc;
    if (c.direction == 0x1) {
      ANNOPOS pos;
      rc = mapToChunker(numbered_, &pos);
    } else {
      ANNOMAPPOS back;
      rc = mapToChar(anno_test::pos(1u << 16 | 1, kAll), &back);
    }
    EXPECT_EQ(ANERR_NOTFOUND, rc) << c.service << " direction " << c.direction;
    EngineClearFaults();
  }
}

}  // namespace
