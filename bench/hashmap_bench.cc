// anno::HashMap, the container under every keyed table of the module: put,
// get and remove of n entries, with unsigned keys (as the comment, style
// and block index tables use them) and with nuk::WString keys (as the
// property lists and the text store do). Unsigned keys come in two
// orders: consecutive, like anchor ids, and random. The maps start with
// 128 buckets, as the module's tables do, so puts include growth. Reported
// items are operations.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anno/nuk/string.h"
#include "bench_util.h"
#include "containers/hash_map.h"

namespace {

using anno_bench::Random;

using UMap = anno::HashMap<unsigned int, unsigned int>;
using WMap = anno::HashMap<nuk::Object*, unsigned int>;

constexpr uint32_t kBuckets = 128;

// Distinct keys: 1..n, or n different random values (fixed seed).
std::vector<unsigned> unsignedKeys(uint32_t n, bool random) {
  std::vector<unsigned> keys;
  keys.reserve(n);
  if (!random) {
    for (uint32_t k = 1; k <= n; ++k) keys.push_back(k);
    return keys;
  }
  Random rng(13);
  UMap seen(kBuckets);
  while (keys.size() < n) {
    const unsigned k = static_cast<unsigned>(rng.next());
    if (seen.containsKey(k)) continue;
    seen.put(k, 0);
    keys.push_back(k);
  }
  return keys;
}

// n distinct property-like keys ("key-17", ...).
std::vector<std::unique_ptr<nuk::WString>> textKeys(uint32_t n) {
  std::vector<std::unique_ptr<nuk::WString>> keys;
  keys.reserve(n);
  for (uint32_t k = 0; k < n; ++k)
    keys.push_back(std::make_unique<nuk::WString>(("key-" + std::to_string(k)).c_str()));
  return keys;
}

void fill(UMap& m, const std::vector<unsigned>& keys) {
  for (unsigned k : keys) m.put(k, k);
}

void fill(WMap& m, const std::vector<std::unique_ptr<nuk::WString>>& keys) {
  unsigned v = 0;
  for (const auto& k : keys) m.put(k.get(), v++);
}

// ---- unsigned keys --------------------------------------------------------
// range(0): n; range(1): 0 consecutive keys, 1 random keys.

void BM_UnsignedPut(benchmark::State& state) {
  const std::vector<unsigned> keys =
      unsignedKeys(static_cast<uint32_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    UMap m(kBuckets);
    fill(m, keys);
    benchmark::DoNotOptimize(m.size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(keys.size()) * state.iterations());
}

void BM_UnsignedGet(benchmark::State& state) {
  const std::vector<unsigned> keys =
      unsignedKeys(static_cast<uint32_t>(state.range(0)), state.range(1) != 0);
  UMap m(kBuckets);
  fill(m, keys);
  for (auto _ : state) {
    unsigned sum = 0;
    for (unsigned k : keys) sum += m.get(k);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(keys.size()) * state.iterations());
}

// Removes every entry; refilling the map between iterations is not timed.
void BM_UnsignedRemove(benchmark::State& state) {
  const std::vector<unsigned> keys =
      unsignedKeys(static_cast<uint32_t>(state.range(0)), state.range(1) != 0);
  UMap m(kBuckets);
  fill(m, keys);
  for (auto _ : state) {
    unsigned sum = 0;
    for (unsigned k : keys) sum += m.remove(k);
    benchmark::DoNotOptimize(sum);
    state.PauseTiming();
    fill(m, keys);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(keys.size()) * state.iterations());
}

void unsignedCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "random"});
  for (int64_t n : {1000, 100000})
    for (int64_t random : {0, 1}) b->Args({n, random});
}

BENCHMARK(BM_UnsignedPut)->Apply(unsignedCases);
BENCHMARK(BM_UnsignedGet)->Apply(unsignedCases);
// Refilling after each removal pass is untimed but costs several times the
// pass: a shorter timed minimum keeps these runs to a second or two.
BENCHMARK(BM_UnsignedRemove)->Apply(unsignedCases)->MinTime(0.1);

// ---- nuk::WString keys ----------------------------------------------------
// range(0): n. Lookups use probe strings equal to, but not the same objects
// as, the stored keys, as a property lookup by name does.

void BM_TextPut(benchmark::State& state) {
  const auto keys = textKeys(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    WMap m(kBuckets);
    fill(m, keys);
    benchmark::DoNotOptimize(m.size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(keys.size()) * state.iterations());
}

void BM_TextGet(benchmark::State& state) {
  const auto keys = textKeys(static_cast<uint32_t>(state.range(0)));
  const auto probes = textKeys(static_cast<uint32_t>(state.range(0)));
  WMap m(kBuckets);
  fill(m, keys);
  for (auto _ : state) {
    unsigned sum = 0;
    for (const auto& p : probes) sum += m.get(p.get());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(probes.size()) * state.iterations());
}

void BM_TextRemove(benchmark::State& state) {
  const auto keys = textKeys(static_cast<uint32_t>(state.range(0)));
  const auto probes = textKeys(static_cast<uint32_t>(state.range(0)));
  WMap m(kBuckets);
  fill(m, keys);
  for (auto _ : state) {
    unsigned sum = 0;
    for (const auto& p : probes) sum += m.remove(p.get());
    benchmark::DoNotOptimize(sum);
    state.PauseTiming();
    fill(m, keys);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(probes.size()) * state.iterations());
}

BENCHMARK(BM_TextPut)->ArgName("n")->Arg(100)->Arg(10000);
BENCHMARK(BM_TextGet)->ArgName("n")->Arg(100)->Arg(10000);
BENCHMARK(BM_TextRemove)->ArgName("n")->Arg(100)->Arg(10000)->MinTime(0.1);

}  // namespace
