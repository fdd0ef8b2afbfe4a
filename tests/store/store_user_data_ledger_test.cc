// The ledger's record of made blocks answers as a plain map: random
// inserts and erases over handles spread like addresses and over handles
// that share their home slots, through the array's doublings, with every
// handle's size and the list of handles checked along the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "store/store_list_support.h"
#include "store/user_data.h"
#include "util/param_names.h"

using anno::MadeBlocks;

namespace {

class MadeBlocksTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(MadeBlocksTest, AnswersAsAMap) {
  std::mt19937_64 rng(GetParam());
  // The ledger's hash of a handle; its low bits pick the home slot.
  const auto hashOf = [](uint64_t h) { return (h * 0x9E3779B97F4A7C15ull) >> 32; };
  const struct {
    const char* name;
    uint32_t handles;
    bool crowded;  // homes in two slots of any array up to 4096 long
  } kinds[] = {{"addresses", 3000, false}, {"crowded", 300, true}, {"few", 12, false}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::vector<uint64_t> handles;
    for (uint64_t h = 0x7f0000000010ull; handles.size() < kind.handles; h += 16)
      if (!kind.crowded || (hashOf(h) & 0xFFE) == 0) handles.push_back(h);
    MadeBlocks made;
    std::map<uint64_t, uint32_t> reference;
    const int steps = store_test::randomSteps(4 * static_cast<int>(kind.handles));
    for (int step = 0; step < steps; ++step) {
      const uint64_t h = handles[rng() % handles.size()];
      // Phases that mostly fill, then mostly empty, cross the doublings.
      const bool filling = (step / static_cast<int>(kind.handles)) % 2 == 0;
      if (reference.count(h) == 0 && rng() % 4 != (filling ? 0u : 3u)) {
        const uint32_t size = 4 + static_cast<uint32_t>(rng() % 100);
        made.insert(h, size);
        reference[h] = size;
      } else {
        made.erase(h);
        reference.erase(h);
      }
      if (step % 97 == 0 || step + 1 == steps) {
        for (const uint64_t probe : handles) {
          const auto it = reference.find(probe);
          ASSERT_EQ(it == reference.end() ? 0u : it->second, made.sizeOf(probe))
              << "step " << step << ", handle " << probe;
        }
        std::vector<uint64_t> listed = made.handles();
        std::sort(listed.begin(), listed.end());
        std::vector<uint64_t> expected;
        for (const auto& kv : reference) expected.push_back(kv.first);
        ASSERT_EQ(expected, listed) << "step " << step;
      }
    }
    EXPECT_EQ(0u, made.sizeOf(0));
    made.erase(0x1234);  // not recorded: nothing happens
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MadeBlocksTest,
                         ::testing::ValuesIn(store_test::randomSeeds({20261231, 5, 77})),
                         test_names::BySeed());

}  // namespace
