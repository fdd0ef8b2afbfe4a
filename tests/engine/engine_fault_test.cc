// Fault injection and call counts of the reference engine: the n-th
// allocation, reallocation or named service call fails with the chosen
// code, counted from the moment the fault is set, and only that call.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "../platform/engine/testing/engine_test_support.h"

namespace {

using engine_test::EngineTest;
using engine_test::kNone;

// Calls are numbered from the moment the fault is set: the first allocation after it succeeds, the
// second answers 0, and the third succeeds again.
TEST_F(EngineTest, TheNthAllocationFailsAndOnlyThatOne) {
  SYSNativeFree(SYSNativeAlloc(4));  // calls before the fault do not count
  EngineFailAlloc(2);
  uint64_t first = SYSNativeAlloc(8);
  // Taken after the first allocation, so an equal count below shows that the failed one left no
  // block behind.
  uint64_t blocks = EngineLiveBlocks();
  EXPECT_NE(0u, first);
  EXPECT_EQ(0u, SYSNativeAlloc(8));
  EXPECT_EQ(blocks, EngineLiveBlocks());
  uint64_t third = SYSNativeAlloc(8);
  EXPECT_NE(0u, third);
  EXPECT_EQ(1u, EngineFaultsFired());
  SYSNativeFree(first);
  SYSNativeFree(third);
}

// After the failure the old handle must still hold its bytes and accept a lock and an unlock. The
// same resize then succeeds, since the fault covered one call, and from there on the test uses and
// frees only the new handle.
TEST_F(EngineTest, AFailedReallocationLeavesTheOldBlockAsItWas) {
  uint64_t h = SYSNativeAlloc(8);
  std::memcpy(reinterpret_cast<void*>(h), "abcdefgh", 8);
  EngineFailRealloc(1);
  EXPECT_EQ(0u, SYSNativeReAlloc(h, 4096, 0));
  EXPECT_EQ(0, std::memcmp(reinterpret_cast<void*>(h), "abcdefgh", 8));
  EXPECT_NE(nullptr, SYSNativeLock(h));
  EXPECT_EQ(0u, SYSNativeUnlock(h));
  uint64_t grown = SYSNativeReAlloc(h, 4096, 0);
  ASSERT_NE(0u, grown);
  EXPECT_EQ(0, std::memcmp(reinterpret_cast<void*>(grown), "abcdefgh", 8));
  EXPECT_EQ(0u, SYSNativeFree(grown));
  EXPECT_EQ(1u, EngineFaultsFired());
}

// One service call on a document with a view and a reader.
struct CallCase {
  // Used both as the name the fault is set on and as the name of the test instance, so it must be
  // spelt as the engine spells it, be unique in the list and contain only characters that gtest
  // allows in a test name.
  const char* service;
  // Has to make exactly one call of the named service and return its code. It runs three times on
  // the same handles, so it must also succeed when repeated.
  std::function<uint32_t(uint64_t doc, uint64_t ch, uint64_t content)> call;
};

// The engine fixture already derives from testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second testing::Test base.
class NamedFaultTest : public EngineTest, public testing::WithParamInterface<CallCase> {};

// One document serves all the cases: it has text, a pair of tags of type 9 and a value for option
// 7. A new case may need something added to it.
TEST_P(NamedFaultTest, FailsWithTheChosenCodeOnTheNthCall) {
  uint64_t doc = openFixture(R"({"items":["ab",{"tag":9},{"endtag":9}],"options":{"7":1}})");
  uint64_t ch = chunkerOf(doc), view = 0, content = 0;
  ASSERT_EQ(0u, DAOpenDocument(&view, 18, &ch, 0));
  ASSERT_EQ(0u, CAOpenContent(view, &content));
  const CallCase& c = GetParam();

  // Opening the document, view and reader has already called services, so the counts are cleared
  // first. The call that fails is counted too, which is why three calls give 3 and not 2.
  EngineResetCallCounts();
  EngineFailCall(c.service, 2, 77);
  EXPECT_EQ(0u, c.call(doc, ch, content));
  EXPECT_EQ(77u, c.call(doc, ch, content));
  EXPECT_EQ(0u, c.call(doc, ch, content));
  EXPECT_EQ(1u, EngineFaultsFired());
  EXPECT_EQ(3u, EngineCallCount(c.service));

  EXPECT_EQ(0u, CACloseContent(content));
  EXPECT_EQ(0u, DACloseDocument(view));
}

// Hands back the return code alone; the value read is dropped. The size is passed by pointer and
// starts at 4 on each call, to match the 4-byte variable.
uint32_t value7(uint64_t doc) {
  uint32_t value = 0, size = 4;
  return DAGetOption(doc, 7, &value, &size);
}

INSTANTIATE_TEST_SUITE_P(
    Services, NamedFaultTest,
    testing::Values(CallCase{"DAGetOption",
                             [](uint64_t d, uint64_t, uint64_t) { return value7(d); }},
                    CallCase{"DASetOption",
                             [](uint64_t d, uint64_t, uint64_t) {
                               // Writes option 8, which the fixture leaves unset, and stores the
                               // same value each time, so the first and third calls do not depend
                               // on each other.
                               uint32_t v = 3;
                               return DASetOption(d, 8, &v, 4);
                             }},
                    CallCase{"DAGetHChunker",
                             [](uint64_t d, uint64_t, uint64_t) {
                               // Left unset, like the other output variables in this list, because
                               // the test looks at the return code and never at the result.
                               uint64_t h;
                               return DAGetHChunker(d, &h);
                             }},
                    CallCase{"DAGetAnno",
                             [](uint64_t d, uint64_t, uint64_t) {
                               uint64_t h;
                               return DAGetAnno(d, &h);
                             }},
                    CallCase{"DARetrieveDocHandle",
                             [](uint64_t d, uint64_t, uint64_t) {
                               uint64_t h;
                               return DARetrieveDocHandle(d, &h, kNone, 0);
                             }},
                    CallCase{"CHGetChangeItem",
                             [](uint64_t, uint64_t ch, uint64_t) {
                               CHITEM item;
                               return CHGetChangeItem(ch, 0, &item, nullptr);
                             }},
                    CallCase{"CHGetItemText",
                             [](uint64_t, uint64_t ch, uint64_t) {
                               CHITEM item;
                               const uint16_t* text;
                               return CHGetItemText(ch, 0, &item, nullptr, &text);
                             }},
                    CallCase{"CHNextItemId",
                             [](uint64_t, uint64_t ch, uint64_t) {
                               uint32_t next;
                               return CHNextItemId(ch, 0, 0, &next, 0, 0, 0);
                             }},
                    CallCase{"CHGetItemId",
                             [](uint64_t, uint64_t ch, uint64_t) {
                               uint32_t id;
                               // Position 1 is the "b" of the first item, so the lookup has an
                               // item to find.
                               return CHGetItemId(ch, 2, 1, &id);
                             }},
                    CallCase{"CHGetItemCountById",
                             [](uint64_t, uint64_t ch, uint64_t) {
                               uint32_t n;
                               return CHGetItemCountById(ch, 2, 0, &n);
                             }},
                    CallCase{"CHGetRunInfo",
                             [](uint64_t, uint64_t ch, uint64_t) {
                               CHINFO info;
                               return CHGetRunInfo(ch, 0, 2, &info);
                             }},
                    CallCase{"CHGetSectionInfo",
                             [](uint64_t, uint64_t ch, uint64_t) {
                               CHINFO info;
                               return CHGetSectionInfo(ch, 0, &info);
                             }},
                    CallCase{"CHGetTagsOfType",
                             [](uint64_t, uint64_t ch, uint64_t) {
                               uint32_t tags[3];
                               return CHGetTagsOfType(ch, 9, tags, 1);
                             }},
                    CallCase{"CASeek",
                             [](uint64_t, uint64_t, uint64_t content) {
                               CAPOSITION at = {0, kNone, 0, 0};
                               return CASeek(content, &at);
                             }},
                    CallCase{"CAReadNext",
                             [](uint64_t, uint64_t, uint64_t content) {
                               // No seek precedes this read, since each case opens its own reader.
                               // Every read that is not faulted therefore answers END with code 0,
                               // and no buffer or room is needed.
                               CAREADRECORD rec = {};
                               rec.size = sizeof rec;
                               return CAReadNext(content, &rec);
                             }}),
    [](const testing::TestParamInfo<CallCase>& info) { return std::string(info.param.service); });

TEST_F(EngineTest, ServiceNamesListEveryCountedServiceOnce) {
  std::set<std::string> names;
  uint32_t i = 0;
  // The loop ends at the first null name, which leaves i equal to the number of services. The
  // total checked below has to be changed when a counted service is added or removed.
  for (; const char* name = EngineServiceName(i); ++i) {
    // insert reports false in second for a name that is already in the set, so a duplicate fails
    // here with its name printed.
    EXPECT_TRUE(names.insert(name).second) << name;
  }
  EXPECT_EQ(32u, i);
  EXPECT_EQ(nullptr, EngineServiceName(i));
  EXPECT_EQ(nullptr, EngineServiceName(0xFFFFFFFFu));
  EXPECT_TRUE(names.count("SYSNativeAlloc") && names.count("CASeek") &&
              names.count("UTGetOSCharSet"));
}

// Each block makes one service fail and then looks for traces: a stored value, a handle written to
// the caller, an open count or a held lock.
TEST_F(EngineTest, AFaultedCallHasNoEffect) {
  uint64_t doc = openFixture(R"({"items":["x"]})");
  EngineFailCall("DASetAnno", 1, 5);
  EXPECT_EQ(5u, DASetAnno(doc, 0x1234));
  // Starts at a value other than 0, so the 0 expected below must have been written by DAGetAnno.
  uint64_t anno = 99;
  ASSERT_EQ(0u, DAGetAnno(doc, &anno));
  EXPECT_EQ(0u, anno);

  uint64_t contents = EngineOpenContentCount(), content = 0;
  EngineFailCall("CAOpenContent", 1, 18);
  EXPECT_EQ(18u, CAOpenContent(doc, &content));
  EXPECT_EQ(0u, content);
  EXPECT_EQ(contents, EngineOpenContentCount());

  uint64_t ch = chunkerOf(doc), view = 0;
  EngineFailCall("DAOpenDocument", 1, 3);
  EXPECT_EQ(3u, DAOpenDocument(&view, 18, &ch, 0));
  EXPECT_EQ(0u, view);

  uint64_t block = SYSNativeAlloc(4);
  // A lock answers a pointer, so the injected code 1 does not reach the caller; the failure shows
  // as null and no lock is counted.
  EngineFailCall("SYSNativeLock", 1, 1);
  EXPECT_EQ(nullptr, SYSNativeLock(block));
  EXPECT_EQ(0u, EngineHeldLocks());
  // The faulted free gives its code and leaves the block alive. The second free succeeds for that
  // reason, and it is also what releases the block.
  EngineFailCall("SYSNativeFree", 1, 13);
  EXPECT_EQ(13u, SYSNativeFree(block));
  EXPECT_EQ(0u, SYSNativeFree(block));
}

// These services return a result and not a status, so a code such as 25 or 13 is lost and the
// caller sees 0. Repeating the tag query gives its real answer, 1, which shows that the 0 came
// from the fault.
TEST_F(EngineTest, ServicesThatAnswerValuesFailWithTheirFailureValue) {
  uint64_t doc = openFixture(R"({"items":[{"tag":9},{"endtag":9}]})");
  uint64_t ch = chunkerOf(doc);
  EngineFailCall("CHGetTagTypeListSize", 1, 25);
  EXPECT_EQ(0u, CHGetTagTypeListSize(ch, 9, 1));
  EXPECT_EQ(1u, CHGetTagTypeListSize(ch, 9, 1));
  // The character set answers the code, to try a set the host does not know.
  EngineFailCall("UTGetOSCharSet", 1, 0x777);
  EXPECT_EQ(0x777u, UTGetOSCharSet());
  EXPECT_EQ(UTCHARSET_LATIN1, UTGetOSCharSet());
  // Allocation can also be made to fail by its service name, not just through EngineFailAlloc, and
  // the answer is 0 either way.
  EngineFailCall("SYSNativeAlloc", 1, 13);
  EXPECT_EQ(0u, SYSNativeAlloc(4));
}

// A code of 0 would look like success to the caller, so the engine replaces it with 18 and the
// call still fails.
TEST_F(EngineTest, ACodeOfZeroFailsWithEighteen) {
  uint64_t doc = openFixture(R"({"items":["x"]})");
  EngineFailCall("DAGetOption", 1, 0);
  uint32_t value = 0, size = 4;
  EXPECT_EQ(18u, DAGetOption(doc, 1, &value, &size));
}

// Each fault counts the calls of its own service. The four section calls give 40, 0, 41, 0 and the
// two run calls give 0, 42. The calls are interleaved so that a count shared between services
// would put the failures in the wrong places.
TEST_F(EngineTest, FaultsOnSeveralServicesFireIndependently) {
  uint64_t doc = openFixture(R"({"items":["x"]})");
  uint64_t ch = chunkerOf(doc);
  EngineFailCall("CHGetSectionInfo", 1, 40);
  EngineFailCall("CHGetSectionInfo", 3, 41);
  EngineFailCall("CHGetRunInfo", 2, 42);
  CHINFO info;
  EXPECT_EQ(0u, CHGetRunInfo(ch, 0, 0, &info));
  EXPECT_EQ(40u, CHGetSectionInfo(ch, 0, &info));
  EXPECT_EQ(42u, CHGetRunInfo(ch, 0, 0, &info));
  EXPECT_EQ(0u, CHGetSectionInfo(ch, 0, &info));
  EXPECT_EQ(41u, CHGetSectionInfo(ch, 0, &info));
  EXPECT_EQ(0u, CHGetSectionInfo(ch, 0, &info));
  EXPECT_EQ(3u, EngineFaultsFired());
}

TEST_F(EngineTest, ClearingFaultsRemovesPendingOnesAndTheTally) {
  EngineFailAlloc(1);
  EXPECT_EQ(0u, SYSNativeAlloc(1));
  EXPECT_EQ(1u, EngineFaultsFired());
  // Set but not used up. If clearing missed it, the next allocation would fail; clearing must also
  // return the tally from 1 to 0.
  EngineFailAlloc(1);
  EngineFailCall("CASeek", 1, 9);
  EngineClearFaults();
  EXPECT_EQ(0u, EngineFaultsFired());
  uint64_t h = SYSNativeAlloc(1);
  EXPECT_NE(0u, h);
  SYSNativeFree(h);
  EngineFailCall("SYSNativeAlloc", 0, 13);  // nth 0 injects nothing
  h = SYSNativeAlloc(1);
  EXPECT_NE(0u, h);
  SYSNativeFree(h);
}

TEST_F(EngineTest, CallCountsCountEveryCallByServiceName) {
  uint64_t doc = openFixture(R"({"items":["x"]})");
  uint64_t ch = chunkerOf(doc);
  // Opening the fixture and fetching the chunker call services as well, so counting starts after
  // them.
  EngineResetCallCounts();
  CHITEM item;
  for (int i = 0; i < 3; ++i) CHGetChangeItem(ch, 0, &item, nullptr);
  CHGetChangeItem(0x1, 0, &item, nullptr);  // failed calls count too
  uint32_t value, size = 4;
  DAGetOption(doc, 1, &value, &size);
  // Three good calls and the one with a bad handle make 4.
  EXPECT_EQ(4u, EngineCallCount("CHGetChangeItem"));
  EXPECT_EQ(1u, EngineCallCount("DAGetOption"));
  EXPECT_EQ(0u, EngineCallCount("CASeek"));
  EngineResetCallCounts();
  EXPECT_EQ(0u, EngineCallCount("CHGetChangeItem"));
}

// The message on stderr has the prefix "engine: " and a line end, while EngineLastError gives the
// same text without either.
TEST_F(EngineTest, AMisspeltServiceNameIsReportedNotIgnored) {
  testing::internal::CaptureStderr();
  EngineFailCall("CASeak", 1, 9);
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ("engine: no host service named \"CASeak\"\n", printed);
  EXPECT_EQ(std::string("no host service named \"CASeak\""), EngineLastError());
  // Captured and dropped, so that what these two calls print stays out of the test output. Asking
  // for an unknown or null name must still answer 0.
  testing::internal::CaptureStderr();
  EXPECT_EQ(0u, EngineCallCount("Nothing"));
  EXPECT_EQ(0u, EngineCallCount(nullptr));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(0u, EngineFaultsFired());
}

}  // namespace
