// The reference engine under threads that each work on documents of their
// own: handles stay apart and are found from any thread, and the test
// accounting (call counts, injected faults, live blocks) sums every thread's
// calls exactly.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../platform/engine/testing/engine_test_support.h"

namespace {

using engine_test::EngineTest;

constexpr int kThreads = 8;

// Runs `body(t)` on kThreads threads at once and waits for all of them.
template <typename Body>
void onThreads(Body body) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(body, t);
  for (std::thread& thread : threads) thread.join();
}

// A document opened by a thread (which closes it too).
uint64_t openFromThread(const std::string& text) {
  uint64_t doc = 0;
  EXPECT_EQ(0u, EngineOpenText(text.data(), text.size(), &doc)) << EngineLastError();
  return doc;
}

TEST_F(EngineTest, CallCountsSumTheCallsOfEveryThread) {
  constexpr int kCalls = 1000;
  std::vector<uint64_t> docs(kThreads);
  for (int t = 0; t < kThreads; ++t) docs[t] = openText("doc " + std::to_string(t));
  EngineResetCallCounts();
  onThreads([&](int t) {
    uint64_t ch = 0;
    ASSERT_EQ(0u, DAGetHChunker(docs[t], &ch));
    CHITEM item;
    for (int i = 0; i < kCalls; ++i) ASSERT_EQ(0u, CHGetChangeItem(ch, 0, &item, nullptr));
  });
  EXPECT_EQ(uint64_t{kThreads} * kCalls, EngineCallCount("CHGetChangeItem"));
  EXPECT_EQ(uint64_t{kThreads}, EngineCallCount("DAGetHChunker"));
  EngineResetCallCounts();
  EXPECT_EQ(0u, EngineCallCount("CHGetChangeItem"));
}

TEST_F(EngineTest, AnInjectedFaultFiresOnceAmongThreads) {
  constexpr int kCalls = 200;
  std::vector<uint64_t> docs(kThreads);
  for (int t = 0; t < kThreads; ++t) docs[t] = openText("doc " + std::to_string(t));
  EngineFailCall("CHGetChangeItem", 500, 23);
  std::atomic<int> failed{0}, wrongCode{0};
  onThreads([&](int t) {
    uint64_t ch = 0;
    ASSERT_EQ(0u, DAGetHChunker(docs[t], &ch));
    CHITEM item;
    for (int i = 0; i < kCalls; ++i) {
      const uint32_t rc = CHGetChangeItem(ch, 0, &item, nullptr);
      if (rc != 0) ++failed;
      if (rc != 0 && rc != 23) ++wrongCode;
    }
  });
  EXPECT_EQ(1, failed.load());
  EXPECT_EQ(0, wrongCode.load());
  EXPECT_EQ(1u, EngineFaultsFired());
}

// More documents than the handle table has shards, opened, used through
// views and content readers, and closed by threads at once: every handle
// keeps its own document's state.
TEST_F(EngineTest, DocumentsOfManyThreadsKeepTheirOwnState) {
  constexpr int kDocsPerThread = 20;
  std::atomic<int> mixedUp{0};
  onThreads([&](int t) {
    std::vector<uint64_t> docs;
    for (int d = 0; d < kDocsPerThread; ++d) {
      const uint64_t doc = openFromThread("thread " + std::to_string(t));
      ASSERT_NE(0u, doc);
      ASSERT_EQ(0u, DASetAnno(doc, uint64_t(t) << 32 | uint64_t(d)));
      docs.push_back(doc);
    }
    for (int d = 0; d < kDocsPerThread; ++d) {
      uint64_t value = 0, ch = 0, view = 0, content = 0;
      ASSERT_EQ(0u, DAGetAnno(docs[d], &value));
      if (value != (uint64_t(t) << 32 | uint64_t(d))) ++mixedUp;
      ASSERT_EQ(0u, DAGetHChunker(docs[d], &ch));
      ASSERT_EQ(0u, DAOpenDocument(&view, 18, &ch, 0));
      ASSERT_EQ(0u, CAOpenContent(view, &content));
      CAREADRECORD rec{};
      ASSERT_EQ(0u, CAReadFirst(content, &rec));
      ASSERT_EQ(0u, CACloseContent(content));
      ASSERT_EQ(0u, DACopyExportStatusInfoFromHandle(view, docs[d], 0));
      ASSERT_EQ(0u, DACloseDocument(view));
    }
    for (uint64_t doc : docs) ASSERT_EQ(0u, EngineCloseDocument(doc));
    // A closed handle is unknown, whichever shard it was in.
    uint64_t value = 0;
    for (uint64_t doc : docs) EXPECT_NE(0u, DAGetAnno(doc, &value));
  });
  EXPECT_EQ(0, mixedUp.load());
}

TEST_F(EngineTest, HostBlocksMovedByOtherThreadsStayCounted) {
  const uint64_t blocks = EngineLiveBlocks();
  std::vector<std::vector<uint64_t>> kept(kThreads);
  onThreads([&](int t) {
    for (uint32_t i = 0; i < 200; ++i) {
      uint64_t h = SYSNativeAlloc(8);
      ASSERT_NE(0u, h);
      // Growing moves most blocks, often into another shard of the table.
      for (uint32_t size = 64; size <= 4096; size *= 4) {
        h = SYSNativeReAlloc(h, size, 0);
        ASSERT_NE(0u, h);
      }
      ASSERT_NE(nullptr, SYSNativeLock(h));
      kept[t].push_back(h);
    }
  });
  EXPECT_EQ(blocks + kThreads * 200, EngineLiveBlocks());
  EXPECT_EQ(uint64_t{kThreads} * 200, EngineHeldLocks());
  // Each thread frees the blocks of another.
  onThreads([&](int t) {
    for (uint64_t h : kept[(t + 1) % kThreads]) {
      ASSERT_EQ(0u, SYSNativeUnlock(h));
      ASSERT_EQ(0u, SYSNativeFree(h));
    }
  });
  EXPECT_EQ(blocks, EngineLiveBlocks());
  EXPECT_EQ(0u, EngineHeldLocks());
}

}  // namespace
