// The block table of the reference engine's host memory: the open-addressing
// table of one shard against a std::map model (random work, keys that share
// their home slot, erases in every order), and the SYSNative services with
// many blocks alive, frees in random order, resizes that move a block to
// another shard and growth between a lock and its unlock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../platform/engine/src/host_memory.h"
#include "../platform/engine/testing/engine_test_support.h"
#include "store/store_list_support.h"
#include "util/param_names.h"

namespace {

using engine::Block;
using engine::BlockTable;
using engine_test::EngineTest;

// Every key of the model is found with its block, the sizes agree, and
// `absent` keys (and 0) are not found.
void expectSame(BlockTable& table, const std::map<uint64_t, Block>& model,
                const std::vector<uint64_t>& absent) {
  ASSERT_EQ(model.size(), table.size());
  ASSERT_LT(2 * table.size(), table.capacity() + 1);
  for (const auto& [key, block] : model) {
    const Block* found = table.find(key);
    ASSERT_NE(nullptr, found) << std::hex << key;
    EXPECT_EQ(block.size, found->size) << std::hex << key;
    EXPECT_EQ(block.locks, found->locks) << std::hex << key;
  }
  for (uint64_t key : absent) EXPECT_EQ(nullptr, table.find(key)) << std::hex << key;
  EXPECT_EQ(nullptr, table.find(0));
}

class BlockTableRandomTest : public testing::TestWithParam<uint32_t> {};

TEST_P(BlockTableRandomTest, AgreesWithAMap) {
  std::mt19937_64 rng(GetParam());
  BlockTable table;
  std::map<uint64_t, Block> model;
  std::vector<uint64_t> gone;
  // Heap-like keys from a narrow range, so that the same ones come back.
  auto anyKey = [&] { return 0x10000 + 16 * (rng() % 4096); };
  const int steps = store_test::randomSteps(20000);
  for (int step = 0; step < steps; ++step) {
    const uint64_t key = anyKey();
    auto it = model.find(key);
    // More inserts than erases early, more erases late: growth, then a table
    // that empties through long runs of backward shifts.
    const bool growing = step < steps / 2;
    if (it == model.end() && rng() % 4 != (growing ? 0u : 3u)) {
      const Block block{static_cast<uint32_t>(rng()), static_cast<uint32_t>(step)};
      table.insert(key, block);
      model[key] = block;
    } else if (it != model.end() && (rng() % 2 == 0 || !growing)) {
      table.erase(key);
      model.erase(it);
      gone.push_back(key);
    } else if (it != model.end()) {
      Block* found = table.find(key);
      ASSERT_NE(nullptr, found) << "step " << step;
      ++found->locks;
      ++it->second.locks;
    }
    if (step % 97 == 0 || step == steps - 1) {
      if (gone.size() > 64) gone.erase(gone.begin(), gone.end() - 64);
      std::vector<uint64_t> absent;
      for (uint64_t k : gone) {
        if (model.count(k) == 0) absent.push_back(k);
      }
      SCOPED_TRACE("step " + std::to_string(step));
      expectSame(table, model, absent);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, BlockTableRandomTest,
                         testing::ValuesIn(store_test::randomSeeds({1, 2, 3, 4})),
                         test_names::BySeed());

// `count` heap-like keys whose home slot in the smallest table is `home`.
std::vector<uint64_t> keysAtHome(size_t home, size_t count, uint64_t start) {
  const unsigned shift = 64 - __builtin_ctzll(BlockTable().capacity());
  std::vector<uint64_t> keys;
  for (uint64_t key = start; keys.size() < count; key += 16) {
    if (BlockTable::hashOf(key) >> shift == home) keys.push_back(key);
  }
  return keys;
}

struct CollisionCase {
  const char* name;
  // Home slots (in the smallest table) of the keys, in insertion order.
  std::vector<size_t> homes;
};

class BlockTableCollisionTest : public testing::TestWithParam<CollisionCase> {};

// Keys that share home slots, runs that wrap past the last slot and
// interleave: every order of erasing them leaves the others findable.
TEST_P(BlockTableCollisionTest, EveryEraseOrderKeepsTheRest) {
  std::map<size_t, std::vector<uint64_t>> byHome;
  std::vector<uint64_t> keys;
  for (size_t home : GetParam().homes) {
    std::vector<uint64_t>& pool = byHome[home];
    if (pool.empty()) pool = keysAtHome(home, GetParam().homes.size(), 0x7f0000000000);
    keys.push_back(pool.back());
    pool.pop_back();
  }
  std::vector<size_t> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  do {
    BlockTable table;
    std::map<uint64_t, Block> model;
    for (size_t i = 0; i < keys.size(); ++i) {
      table.insert(keys[i], Block{static_cast<uint32_t>(i), 0});
      model[keys[i]] = Block{static_cast<uint32_t>(i), 0};
    }
    ASSERT_EQ(BlockTable().capacity(), table.capacity()) << "the keys must collide, not grow";
    std::vector<uint64_t> absent;
    for (size_t i : order) {
      table.erase(keys[i]);
      model.erase(keys[i]);
      absent.push_back(keys[i]);
      expectSame(table, model, absent);
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(Homes, BlockTableCollisionTest,
                         testing::Values(CollisionCase{"OneHome", {3, 3, 3, 3, 3, 3}},
                                         CollisionCase{"WrappingRun", {15, 15, 14, 15, 0, 15, 1}},
                                         CollisionCase{"InterleavedHomes", {5, 6, 5, 7, 6, 5, 8}},
                                         CollisionCase{"HomeAfterAFullerOne", {0, 0, 0, 1, 2, 1}}),
                         test_names::ByName());

// Entries move when the table doubles: what was found before is found again,
// unchanged, and keys that share a home slot end up spread or kept in order.
TEST(BlockTableTest, GrowthKeepsEveryBlock) {
  BlockTable table;
  std::map<uint64_t, Block> model;
  std::vector<uint64_t> keys = keysAtHome(2, 40, 0x5500000000);
  size_t growths = 0;
  for (uint64_t key : keys) {
    const size_t before = table.capacity();
    table.insert(key, Block{static_cast<uint32_t>(key >> 4), 1});
    model[key] = Block{static_cast<uint32_t>(key >> 4), 1};
    growths += table.capacity() != before;
    expectSame(table, model, {});
  }
  EXPECT_EQ(3u, growths);  // 16 -> 32 -> 64 -> 128 slots for 40 keys
}

class BlockTableServicesTest : public EngineTest {
 protected:
  static size_t shardOf(uint64_t handle) {
    return engine::spreadHandle(handle) >> (64 - engine::kBlockShardBits);
  }
  // Locking `freed` fails with one report that it was freed.
  void expectLockOfAFreedBlockRefused(uint64_t freed) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, SYSNativeLock(freed));
    testing::internal::GetCapturedStderr();
    std::string last;
    EXPECT_EQ(1u, takeMisuse(&last));
    EXPECT_NE(std::string::npos, last.find("was already freed")) << last;
  }
};

// Thousands of blocks alive (every shard's table grows several times), each
// locked a few times, then freed in random order; the totals and misuse
// reports follow a model of handle -> locks.
TEST_F(BlockTableServicesTest, ManyBlocksFreedInRandomOrder) {
  std::mt19937 rng(11);
  std::map<uint64_t, uint32_t> locks;
  const uint64_t blocks = EngineLiveBlocks();
  uint64_t held = 0;
  for (uint32_t i = 0; i < 20000; ++i) {
    const uint64_t h = SYSNativeAlloc(24);
    ASSERT_NE(0u, h);
    ASSERT_EQ(0u, locks.count(h));
    const uint32_t n = rng() % 3;
    for (uint32_t k = 0; k < n; ++k) ASSERT_EQ(reinterpret_cast<void*>(h), SYSNativeLock(h));
    std::memcpy(reinterpret_cast<void*>(h), &i, sizeof i);
    locks[h] = n;
    held += n;
  }
  EXPECT_EQ(blocks + locks.size(), EngineLiveBlocks());
  EXPECT_EQ(held, EngineHeldLocks());

  std::vector<uint64_t> order;
  for (const auto& entry : locks) order.push_back(entry.first);
  std::shuffle(order.begin(), order.end(), rng);
  for (size_t i = 0; i < order.size(); ++i) {
    const uint64_t h = order[i];
    for (; locks[h] > 0; --locks[h], --held) ASSERT_EQ(0u, SYSNativeUnlock(h));
    ASSERT_EQ(0u, SYSNativeFree(h));
    locks.erase(h);
    if (i % 1000 == 0) {
      EXPECT_EQ(blocks + locks.size(), EngineLiveBlocks());
      EXPECT_EQ(held, EngineHeldLocks());
      // A block freed a moment ago is reported as such, not found.
      expectLockOfAFreedBlockRefused(h);
    }
  }
  EXPECT_EQ(blocks, EngineLiveBlocks());
  EXPECT_EQ(0u, EngineHeldLocks());
}

// A lock taken before the tables grow is still counted after: its unlock,
// a second lock and the free see the same block.
TEST_F(BlockTableServicesTest, GrowthBetweenALockAndItsUnlock) {
  const uint64_t first = SYSNativeAlloc(24);
  ASSERT_NE(nullptr, SYSNativeLock(first));
  ASSERT_NE(nullptr, SYSNativeLock(first));  // found again right away
  std::vector<uint64_t> more;
  for (int i = 0; i < 5000; ++i) more.push_back(SYSNativeAlloc(24));
  testing::internal::CaptureStderr();
  EXPECT_EQ(15u, SYSNativeFree(first));
  testing::internal::GetCapturedStderr();
  std::string last;
  EXPECT_EQ(1u, takeMisuse(&last));
  EXPECT_NE(std::string::npos, last.find("is still locked (2 locks)")) << last;
  EXPECT_EQ(0u, SYSNativeUnlock(first));
  EXPECT_EQ(0u, SYSNativeUnlock(first));
  EXPECT_EQ(0u, SYSNativeFree(first));
  for (uint64_t h : more) EXPECT_EQ(0u, SYSNativeFree(h));
}

// Resizing until the heap moves the block to an address of another shard:
// the block is found there with its contents, the old handle
// counts as freed, and the old shard's other blocks are untouched.
TEST_F(BlockTableServicesTest, ResizeMovesABlockAcrossShards) {
  uint64_t h = SYSNativeAlloc(16);
  std::memcpy(reinterpret_cast<void*>(h), "moving contents", 16);
  std::vector<uint64_t> neighbours;
  for (int i = 0; i < 200; ++i) {
    const uint64_t n = SYSNativeAlloc(24);
    if (shardOf(n) == shardOf(h)) {
      neighbours.push_back(n);
    } else {
      ASSERT_EQ(0u, SYSNativeFree(n));
    }
  }
  uint64_t moved = h;
  uint32_t size = 16;
  while (shardOf(moved) == shardOf(h) && size < (1u << 24)) {
    size *= 2;
    moved = SYSNativeReAlloc(moved, size, 0);
    ASSERT_NE(0u, moved);
  }
  ASSERT_NE(shardOf(h), shardOf(moved));
  EXPECT_EQ(0, std::memcmp(reinterpret_cast<void*>(moved), "moving contents", 16));
  EXPECT_EQ(reinterpret_cast<void*>(moved), SYSNativeLock(moved));
  EXPECT_EQ(0u, SYSNativeUnlock(moved));

  expectLockOfAFreedBlockRefused(h);

  for (uint64_t n : neighbours) {
    EXPECT_NE(nullptr, SYSNativeLock(n));
    EXPECT_EQ(0u, SYSNativeUnlock(n));
    EXPECT_EQ(0u, SYSNativeFree(n));
  }
  EXPECT_EQ(0u, SYSNativeFree(moved));
}

}  // namespace
