// The hash map under every table: hash mixing, buckets, iteration order,
// growth at the load factor, the overflow pool and removal.
#include <gtest/gtest.h>

#include <vector>

#include "anno/anno.h"
#include "anno/nuk/string.h"
#include "containers/hash_map.h"

namespace {

using UMap = anno::HashMap<unsigned int, unsigned int>;

// Exposes the bucket of a key for the tests.
class ProbeMap : public UMap {
 public:
  explicit ProbeMap(uint32_t buckets) : UMap(buckets) {}
  // The mask keeps the low bits of the mixed hash, so the power-of-two bucket count decides how
  // many bits matter: 0x18D53 gives 0x53 = 83 with 128 buckets and 3 with 16.
  uint32_t bucket(unsigned key) const { return mix(key) & indexMask; }
};

// keys() hands back a new array that the caller must release with delete[]. The copy into a vector
// lets the tests compare whole orders without tracking that array.
std::vector<unsigned> keysOf(const UMap& m) {
  unsigned* k = m.keys();
  std::vector<unsigned> out(k, k + m.size());
  delete[] k;
  return out;
}

struct HashCase {
  unsigned key;
  uint32_t hash;
  uint32_t bucket128;
};

TEST(HashMapHash, MixesKeysAsDocumented) {
  const HashCase cases[] = {
      {100000, 0x18D53, 83},
      {1024, 0x41F, 31},
      {65535, 0xF840, 64},
      {0, 0, 0},
  };
  for (const HashCase& c : cases) {
    EXPECT_EQ(c.hash, UMap::mix(c.key)) << c.key;
    EXPECT_EQ(c.bucket128, ProbeMap(128).bucket(c.key)) << c.key;
  }
  EXPECT_EQ(3u, ProbeMap(16).bucket(100000));
  for (uint32_t buckets : {16u, 64u, 128u, 1024u}) {
    ProbeMap m(buckets);
    // The all-ones key must share bucket 0 with key 0 at each table size, so the extreme key value
    // still yields an index in range.
    EXPECT_EQ(m.bucket(0), m.bucket(0xFFFFFFFFu)) << buckets;
    EXPECT_EQ(0u, m.bucket(0xFFFFFFFFu)) << buckets;
  }
}

TEST(HashMapOrder, IteratesByBucketThenChain) {
  ProbeMap m(128);
  ASSERT_EQ(65u, m.bucket(64));
  ASSERT_EQ(65u, m.bucket(67));
  // 67 goes in first and takes the bucket entry itself, so 64 has to be chained behind it. Key 5
  // is put last but comes out first because its bucket lies before 65.
  m.put(67, 1);
  m.put(64, 2);
  m.put(5, 3);
  EXPECT_EQ((std::vector<unsigned>{5, 67, 64}), keysOf(m));
  unsigned* v = m.values();
  EXPECT_EQ((std::vector<unsigned>{3, 1, 2}), std::vector<unsigned>(v, v + 3));
  delete[] v;
  // Removing the bucket entry moves the chain's last entry into it.
  EXPECT_EQ(1u, m.remove(67));
  EXPECT_EQ((std::vector<unsigned>{5, 64}), keysOf(m));
  EXPECT_EQ(2u, m.get(64));
  EXPECT_EQ(2u, m.size());
}

TEST(HashMapPut, ReplacesValueOfPresentKey) {
  UMap m(16);
  m.put(7, 1);
  m.put(7, 2);
  EXPECT_EQ(1u, m.size());
  EXPECT_EQ(2u, m.get(7));
}

TEST(HashMapPut, GrowsAtEighthEntryOfSixteenBuckets) {
  UMap m(16);
  // Seven entries are one short of half of 16, so the table must still have its first size. The
  // next new key reaches 8 and doubles it to 32, and every earlier key must still be found after
  // the move.
  for (unsigned k = 0; k < 7; ++k) m.put(k * 1000 + 1, k);
  EXPECT_EQ(16u, m.bucketCount());
  m.put(99999, 7);
  EXPECT_EQ(32u, m.bucketCount());
  for (unsigned k = 0; k < 7; ++k) EXPECT_EQ(k, m.get(k * 1000 + 1));
  EXPECT_EQ(7u, m.get(99999));
  // Replacing a value does not count as a new entry.
  UMap r(16);
  for (unsigned k = 0; k < 7; ++k) r.put(k, k);
  r.put(3, 33);
  EXPECT_EQ(16u, r.bucketCount());
}

TEST(HashMapPut, GrowthThresholdsOfLargerTables) {
  for (uint32_t buckets : {64u, 128u}) {
    UMap m(buckets);
    // Stops one entry short of half the buckets: 31 keys for 64 buckets, 63 for 128. The put after
    // the loop uses a key outside that range, so it counts as new and triggers the doubling.
    for (unsigned k = 0; k + 1 < buckets / 2; ++k) m.put(k, k);
    EXPECT_EQ(buckets, m.bucketCount());
    m.put(0xABCDE, 1);
    EXPECT_EQ(buckets * 2, m.bucketCount());
  }
}

// Keys that all land in bucket 0 of a 1024-bucket map.
std::vector<unsigned> collidingKeys(uint32_t n) {
  // Scans upwards from 0, so the keys come back in ascending order and without duplicates. They
  // collide only while the map keeps 1024 buckets, since a different mask would use other bits of
  // the hash.
  ProbeMap probe(1024);
  std::vector<unsigned> out;
  for (unsigned k = 0; out.size() < n; ++k)
    if (probe.bucket(k) == 0) out.push_back(k);
  return out;
}

TEST(HashMapOverflow, DoublesThePoolWhenFull) {
  const std::vector<unsigned> keys = collidingKeys(130);
  UMap m(1024);
  // The first key sits in the bucket entry and the other 128 fill overflow entries 0 to 127, so
  // the pool is exactly full and has not grown yet.
  for (uint32_t i = 0; i < 129; ++i) m.put(keys[i], i);
  EXPECT_EQ(128u, m.overflowSize());
  EXPECT_EQ(127u, m.lastOverflowTaken());
  // With no free entry left, the pool doubles from 128 to 256 and the new key takes entry 128, the
  // first of the added half. The checks below show that the chain survives the growth with its
  // insertion order intact.
  m.put(keys[129], 129);
  EXPECT_EQ(256u, m.overflowSize());
  EXPECT_EQ(128u, m.lastOverflowTaken());
  for (uint32_t i = 0; i < 130; ++i) EXPECT_EQ(i, m.get(keys[i]));
  std::vector<unsigned> inOrder = keysOf(m);
  EXPECT_EQ(std::vector<unsigned>(keys.begin(), keys.end()), inOrder);
}

TEST(HashMapOverflow, FreeEntrySearchWrapsToTheStart) {
  ProbeMap probe(1024);
  std::vector<unsigned> a, b;  // keys of bucket 1 and of bucket 0
  for (unsigned k = 0; a.size() < 2 || b.size() < 130; ++k) {
    if (probe.bucket(k) == 1 && a.size() < 2) a.push_back(k);
    if (probe.bucket(k) == 0 && b.size() < 130) b.push_back(k);
  }
  UMap m(1024);
  EXPECT_EQ(UMap::kEnd, m.lastOverflowTaken());
  m.put(a[0], 0);
  m.put(a[1], 1);  // overflow entry 0
  EXPECT_EQ(0u, m.lastOverflowTaken());
  // b[0] takes the entry of bucket 0, so only 127 of these 128 keys need the pool. Together with
  // a[1] they fill all 128 overflow entries.
  for (uint32_t i = 0; i < 128; ++i) m.put(b[i], i);  // overflow 1..127
  EXPECT_EQ(127u, m.lastOverflowTaken());
  m.remove(a[1]);  // the end of a chain: overflow entry 0 is free again
  // The last entry taken was 127, so a search that only went forward would find nothing and double
  // the pool. The size staying at 128 shows that the freed entry is reused instead.
  m.put(b[128], 128);
  EXPECT_EQ(0u, m.lastOverflowTaken()) << "the search wraps to entry 0";
  EXPECT_EQ(128u, m.overflowSize());
  for (uint32_t i = 0; i < 129; ++i) EXPECT_EQ(i, m.get(b[i]));
  EXPECT_EQ(0u, m.get(a[0]));
  EXPECT_FALSE(m.containsKey(a[1]));
}

TEST(HashMapErrors, AbsentKeyThrowsNotFound) {
  UMap m(16);
  EXPECT_FALSE(m.containsKey(1));
  // Runs get and then remove through the same checks; a call that returns instead of throwing
  // falls through to ADD_FAILURE.
  for (int op = 0; op < 2; ++op) {
    try {
      if (op == 0) {
        m.get(1);
      } else {
        m.remove(1);
      }
      ADD_FAILURE() << "no exception";
    } catch (const nuk::Exception& e) {
      EXPECT_EQ(ANERR_NOTFOUND, e.code());
      EXPECT_STREQ("item could not be found", e.message());
    }
  }
  m.put(2, 2);
  // A failed remove on a map that is not empty must leave its one entry and the size alone.
  EXPECT_THROW(m.remove(2 + 16 * 1024), nuk::Exception);
  EXPECT_EQ(1u, m.size());
}

TEST(HashMapObjectKeys, HashAndCompareByCharacters) {
  anno::HashMap<nuk::Object*, unsigned int> m(16);
  nuk::WString a("abc");
  nuk::WString same("abc");
  nuk::WString other("abd");
  m.put(&a, 1);
  EXPECT_TRUE(m.containsKey(&same));
  EXPECT_EQ(1u, m.get(&same));
  EXPECT_FALSE(m.containsKey(&other));
  m.put(&same, 2);  // equal key: the stored key object stays
  EXPECT_EQ(1u, m.size());
  nuk::Object** k = m.keys();
  // Compares addresses, not characters: the map holds the pointer from the first put, so that key
  // object is the one handed out later. delete[] releases just the array, not the strings.
  EXPECT_EQ(&a, k[0]);
  delete[] k;
}

}  // namespace
