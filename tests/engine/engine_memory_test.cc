// Host memory of the reference engine: blocks are real heap blocks named by
// their address, locks nest, the live totals are exact, and every misuse is
// reported and refused without harming the block.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../platform/engine/testing/engine_test_support.h"

namespace {

using engine_test::EngineTest;

TEST_F(EngineTest, BlocksAreAddressesAndLocksNest) {
  uint64_t blocks = EngineLiveBlocks();
  uint64_t a = SYSNativeAlloc(16), b = SYSNativeAlloc(0), c = SYSNativeAlloc(100);
  ASSERT_NE(0u, a);
  ASSERT_NE(0u, b);
  ASSERT_NE(0u, c);
  EXPECT_NE(a, b);
  EXPECT_EQ(blocks + 3, EngineLiveBlocks());

  std::memcpy(reinterpret_cast<void*>(a), "written directly", 16);
  void* p = SYSNativeLock(a);
  EXPECT_EQ(reinterpret_cast<void*>(a), p);
  EXPECT_EQ(0, std::memcmp(p, "written directly", 16));
  EXPECT_EQ(p, SYSNativeLock(a));
  EXPECT_NE(nullptr, SYSNativeLock(c));
  EXPECT_EQ(3u, EngineHeldLocks());
  EXPECT_EQ(0u, SYSNativeUnlock(a));
  EXPECT_EQ(0u, SYSNativeUnlock(c));
  EXPECT_EQ(1u, EngineHeldLocks());
  EXPECT_EQ(0u, SYSNativeUnlock(a));
  EXPECT_EQ(0u, EngineHeldLocks());

  for (uint64_t h : {a, b, c}) EXPECT_EQ(0u, SYSNativeFree(h));
  EXPECT_EQ(blocks, EngineLiveBlocks());
}

TEST_F(EngineTest, ResizingKeepsTheContents) {
  uint64_t h = SYSNativeAlloc(8);
  ASSERT_NE(0u, h);
  std::memcpy(reinterpret_cast<void*>(h), "12345678", 8);
  uint64_t bigger = SYSNativeReAlloc(h, 1 << 20, 0);
  ASSERT_NE(0u, bigger);
  EXPECT_EQ(0, std::memcmp(reinterpret_cast<void*>(bigger), "12345678", 8));
  uint64_t smaller = SYSNativeReAlloc(bigger, 4, 0);
  ASSERT_NE(0u, smaller);
  EXPECT_EQ(0, std::memcmp(reinterpret_cast<void*>(smaller), "1234", 4));
  EXPECT_EQ(0u, SYSNativeFree(smaller));
}

struct MisuseCase {
  const char* name;
  // Provokes the misuse; returns whether the call answered failure.
  std::function<bool(uint64_t block)> act;
  std::string message;  // the report's text, with BLOCK for the block
};

class MisuseTest : public EngineTest, public testing::WithParamInterface<MisuseCase> {};

std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

TEST_P(MisuseTest, IsReportedAndRefused) {
  uint64_t block = SYSNativeAlloc(32);
  ASSERT_NE(0u, block);
  std::memcpy(reinterpret_cast<void*>(block), "precious", 9);
  uint64_t live = EngineLiveBlocks();

  testing::internal::CaptureStderr();
  EXPECT_TRUE(GetParam().act(block));
  std::string printed = testing::internal::GetCapturedStderr();

  std::string expected = GetParam().message;
  size_t at = expected.find("BLOCK");
  if (at != std::string::npos) expected.replace(at, 5, hex(block));
  std::string last;
  EXPECT_EQ(1u, takeMisuse(&last));
  EXPECT_EQ(expected, last);
  EXPECT_EQ("engine: misuse: " + expected + "\n", printed);

  // The misuse changed nothing: a live block keeps its contents and can be
  // used and freed normally.
  if (EngineLiveBlocks() == live) {
    EXPECT_EQ(0, std::memcmp(reinterpret_cast<void*>(block), "precious", 9));
    while (EngineHeldLocks() > 0) ASSERT_EQ(0u, SYSNativeUnlock(block));
    EXPECT_EQ(0u, SYSNativeFree(block));
  }
  EXPECT_EQ(0u, EngineMisuseCount());
}

INSTANTIATE_TEST_SUITE_P(
    Misuses, MisuseTest,
    testing::Values(
        MisuseCase{"DoubleFree",
                   [](uint64_t b) { return SYSNativeFree(b) == 0 && SYSNativeFree(b) == 15; },
                   "SYSNativeFree: block BLOCK was already freed"},
        MisuseCase{"FreeOfAnUnknownHandle", [](uint64_t) { return SYSNativeFree(0x10) == 15; },
                   "SYSNativeFree: block 0x10 is unknown"},
        MisuseCase{"FreeOfALockedBlock",
                   [](uint64_t b) { return SYSNativeLock(b) != nullptr && SYSNativeFree(b) == 15; },
                   "SYSNativeFree: block BLOCK is still locked (1 lock)"},
        MisuseCase{"UnlockOfAnUnlockedBlock", [](uint64_t b) { return SYSNativeUnlock(b) == 15; },
                   "SYSNativeUnlock: block BLOCK is not locked"},
        MisuseCase{"UnlockOfAnUnknownHandle", [](uint64_t) { return SYSNativeUnlock(0) == 15; },
                   "SYSNativeUnlock: block 0x0 is unknown"},
        MisuseCase{"ResizeOfALockedBlock",
                   [](uint64_t b) {
                     return SYSNativeLock(b) != nullptr && SYSNativeLock(b) != nullptr &&
                            SYSNativeReAlloc(b, 64, 0) == 0;
                   },
                   "SYSNativeReAlloc: block BLOCK is locked (2 locks)"},
        MisuseCase{"ResizeWithReservedFlags",
                   [](uint64_t b) { return SYSNativeReAlloc(b, 64, 1) == 0; },
                   "SYSNativeReAlloc: flags 0x1 are reserved and must be 0"},
        MisuseCase{
            "ResizeOfAFreedBlock",
            [](uint64_t b) { return SYSNativeFree(b) == 0 && SYSNativeReAlloc(b, 64, 0) == 0; },
            "SYSNativeReAlloc: block BLOCK was already freed"},
        MisuseCase{"LockOfAnUnknownHandle", [](uint64_t) { return SYSNativeLock(0x20) == nullptr; },
                   "SYSNativeLock: block 0x20 is unknown"}),
    [](const testing::TestParamInfo<MisuseCase>& info) { return std::string(info.param.name); });

TEST_F(EngineTest, TheHandleBeforeAMovingResizeCountsAsFreed) {
  uint64_t first = SYSNativeAlloc(8);
  uint64_t blocker = SYSNativeAlloc(8);  // makes growing in place less likely
  uint64_t moved = SYSNativeReAlloc(first, 1 << 16, 0);
  ASSERT_NE(0u, moved);
  if (moved != first) {
    EXPECT_EQ(nullptr, SYSNativeLock(first));
    std::string last;
    EXPECT_EQ(1u, takeMisuse(&last));
    EXPECT_EQ("SYSNativeLock: block " + hex(first) + " was already freed", last);
  }
  EXPECT_EQ(0u, SYSNativeFree(moved));
  EXPECT_EQ(0u, SYSNativeFree(blocker));
}

TEST_F(EngineTest, ResetMisuseForgetsCountAndText) {
  testing::internal::CaptureStderr();
  SYSNativeFree(0x30);
  SYSNativeFree(0x40);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(2u, EngineMisuseCount());
  EXPECT_EQ(std::string("SYSNativeFree: block 0x40 is unknown"), EngineLastMisuse());
  EngineResetMisuse();
  EXPECT_EQ(0u, EngineMisuseCount());
  EXPECT_EQ(std::string(), EngineLastMisuse());
}

TEST_F(EngineTest, NewBlocksAreNotZeroed) {
  // Code that expects zeros from SYSNativeAlloc must fail visibly.
  uint64_t h = SYSNativeAlloc(64);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(h);
  bool allZero = true;
  for (int i = 0; i < 64; ++i) allZero = allZero && p[i] == 0;
  EXPECT_FALSE(allZero);
  SYSNativeFree(h);
}

TEST_F(EngineTest, AccountingHoldsUnderConcurrentUse) {
  uint64_t blocks = EngineLiveBlocks();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      std::string json = R"({"items":["thread )" + std::to_string(t) + R"("]})";
      for (int i = 0; i < 500; ++i) {
        uint64_t h = SYSNativeAlloc(static_cast<uint32_t>(16 + i));
        ASSERT_NE(0u, h);
        ASSERT_NE(nullptr, SYSNativeLock(h));
        ASSERT_NE(nullptr, SYSNativeLock(h));
        ASSERT_EQ(0u, SYSNativeUnlock(h));
        ASSERT_EQ(0u, SYSNativeUnlock(h));
        h = SYSNativeReAlloc(h, static_cast<uint32_t>(64 + i), 0);
        ASSERT_NE(0u, h);
        ASSERT_EQ(0u, SYSNativeFree(h));
        if (i % 50 == 0) {
          uint64_t doc = 0;
          ASSERT_EQ(0u, EngineOpenFixture(json.data(), json.size(), &doc));
          uint64_t ch = 0;
          ASSERT_EQ(0u, DAGetHChunker(doc, &ch));
          CHITEM item;
          ASSERT_EQ(0u, CHGetChangeItem(ch, 0, &item, nullptr));
          ASSERT_EQ(0u, EngineCloseDocument(doc));
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(blocks, EngineLiveBlocks());
  EXPECT_EQ(0u, EngineHeldLocks());
}

}  // namespace
