// The compact map answers as the hash map of the same bucket count: random
// put, replace and remove sequences over keys that often share a bucket,
// small and past the compact limit, past growth, with the key order, the
// values and the stored key objects compared after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "anno/nuk/string.h"
#include "containers/compact_hash_map.h"
#include "containers/hash_map.h"
#include "store_list_support.h"
#include "tables/property_table.h"
#include "util/param_names.h"

namespace {

template <class K, class V>
std::vector<std::pair<K, V>> entriesOf(const nuk::HashMap<K, V>& m) {
  K* keys = m.keys();
  V* values = m.values();
  std::vector<std::pair<K, V>> out;
  for (uint32_t i = 0; i < m.size(); ++i) out.emplace_back(keys[i], values[i]);
  delete[] keys;
  delete[] values;
  return out;
}

template <class K, class V>
std::vector<std::pair<K, V>> entriesOf(const nuk::CompactHashMap<K, V>& m) {
  std::vector<std::pair<K, V>> out;
  m.forEach([&](K key, V value) { out.emplace_back(key, value); });
  EXPECT_EQ(out.size(), m.size());
  return out;
}

// Runs one random sequence over `keyCount` keys. `stored(i)` is the object
// first put under key i, `probe(i)` an equal key given to later operations.
template <class K, class Stored, class Probe>
void runSequence(std::mt19937& rng, uint32_t buckets, uint32_t keyCount, int steps, Stored stored,
                 Probe probe) {
  nuk::HashMap<K, unsigned> reference(buckets);
  nuk::CompactHashMap<K, unsigned> compact(buckets);
  std::vector<bool> present(keyCount, false);
  uint32_t live = 0;
  // Phases that fill and empty keep the size moving across the limit.
  const uint32_t fillBias = 40 + rng() % 50;
  for (int step = 0; step < steps; ++step) {
    const uint32_t i = rng() % keyCount;
    const bool insert = rng() % 100 < fillBias;
    const unsigned value = rng();
    SCOPED_TRACE("step " + std::to_string(step) + ", key " + std::to_string(i));
    if (insert) {
      const K key = present[i] ? probe(i) : stored(i);
      reference.put(key, value);
      compact.put(key, value);
      if (!present[i]) ++live;
      present[i] = true;
    } else if (present[i]) {
      EXPECT_EQ(reference.remove(probe(i)), compact.remove(probe(i)));
      present[i] = false;
      --live;
    } else {
      try {
        compact.remove(probe(i));
        ADD_FAILURE() << "an absent key was removed";
      } catch (const nuk::Exception& e) {
        EXPECT_EQ(25u, e.code());
      }
      EXPECT_EQ(nullptr, compact.find(probe(i)));
    }
    ASSERT_EQ(live, compact.size());
    ASSERT_EQ(entriesOf(reference), entriesOf(compact));
    for (uint32_t k = 0; k < keyCount; ++k) {
      const unsigned* found = compact.find(probe(k));
      ASSERT_EQ(present[k], found != nullptr) << "key " << k;
      if (found != nullptr) {
        EXPECT_EQ(reference.get(probe(k)), *found);
      }
    }
  }
}

// Takes a key mostly when its mixed hash falls in one of two buckets.
class BucketChooser {
 public:
  BucketChooser(std::mt19937& rng, uint32_t buckets) : mask_(buckets - 1) {
    for (uint32_t& b : crowded_) b = rng() & mask_;
  }
  bool accepts(std::mt19937& rng, uint32_t mixed) const {
    const uint32_t bucket = mixed & mask_;
    for (uint32_t b : crowded_)
      if (bucket == b) return true;
    return rng() % 16 == 0;
  }

 private:
  uint32_t mask_;
  uint32_t crowded_[2];
};

class CompactHashMapTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(CompactHashMapTest, UnsignedKeysAnswerAsTheHashMap) {
  std::mt19937 rng(GetParam());
  for (uint32_t buckets : {32u, 128u}) {
    for (int round = 0; round < store_test::randomSteps(30); ++round) {
      // Most keys fall in two buckets, so chains are long; the others spread.
      const uint32_t keyCount = 2 + rng() % (round % 3 == 0 ? 160 : 10);
      const BucketChooser chooser(rng, buckets);
      std::vector<unsigned> keys;
      while (keys.size() < keyCount) {
        const unsigned candidate = static_cast<unsigned>(rng());
        if (chooser.accepts(rng, nuk::HashMap<unsigned, unsigned>::mix(candidate)) &&
            std::find(keys.begin(), keys.end(), candidate) == keys.end())
          keys.push_back(candidate);
      }
      auto key = [&](uint32_t i) { return keys[i]; };
      runSequence<unsigned int>(rng, buckets, static_cast<uint32_t>(keys.size()), 300, key, key);
    }
  }
}

TEST_P(CompactHashMapTest, StringKeysAnswerAsTheHashMap) {
  std::mt19937 rng(GetParam());
  for (int round = 0; round < store_test::randomSteps(30); ++round) {
    const uint32_t keyCount = 2 + rng() % (round % 3 == 0 ? 150 : 10);
    const BucketChooser chooser(rng, 128);
    std::deque<nuk::WString> stored, probes;
    for (uint32_t i = 0; stored.size() < keyCount; ++i) {
      const std::string name = "k" + std::to_string(i);
      nuk::WString key(name.c_str());
      if (!chooser.accepts(rng, nuk::HashMap<nuk::Object*, unsigned>::mix(key.hashCode())))
        continue;
      stored.push_back(key);
      probes.push_back(key);
    }
    runSequence<nuk::Object*>(
        rng, 128, keyCount, 300, [&](uint32_t i) -> nuk::Object* { return &stored[i]; },
        [&](uint32_t i) -> nuk::Object* { return &probes[i]; });
  }
}

// Property lists, set key by key, hand out their keys in the order of the
// 128-bucket map of the same keys, also once they are past the compact
// limit.
TEST_P(CompactHashMapTest, PropertyKeysComeInTheMapsOrder) {
  std::mt19937 rng(GetParam());
  for (int round = 0; round < store_test::randomSteps(20); ++round) {
    AnnoPropertyList list;
    nuk::HashMap<nuk::Object*, unsigned> order(128);
    std::deque<nuk::WString> names;
    const uint32_t nameCount = 1 + rng() % (round % 2 == 0 ? 12 : 100);
    for (uint32_t i = 0; i < nameCount; ++i)
      names.emplace_back(("p" + std::to_string(rng() % 1000)).c_str());
    const uint32_t sets = 1 + rng() % (2 * nameCount);
    for (uint32_t s = 0; s < sets; ++s) {
      nuk::WString& name = names[rng() % nameCount];
      const nuk::WString value(std::to_string(s).c_str());
      ASSERT_EQ(ANERR_OK, list.setProperty(name, value));
      if (!order.containsKey(&name)) order.put(&name, s);
    }
    ASSERT_EQ(order.size(), list.size());
    nuk::Object** expected = order.keys();
    const nuk::WString** keys = list.getPropertyKeys();
    for (uint32_t i = 0; i < list.size(); ++i)
      EXPECT_TRUE(keys[i]->equals(*expected[i])) << "key " << i << " of " << list.size();
    AnnoPropertyList::freePropertyKeys(keys);
    delete[] expected;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CompactHashMapTest,
                         ::testing::ValuesIn(store_test::randomSeeds({20261224, 15, 42})),
                         test_names::BySeed());

}  // namespace
