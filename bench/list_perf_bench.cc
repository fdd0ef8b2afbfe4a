// How the list's costs grow with the number of annotations: ANAddAnno of
// highlights in document order, reversed and shuffled (each add finds its
// place through the list's place index, whatever the order), the export
// walk with few or many inserted texts (the inserted-text queries resume
// where the walk left them), and clearing, copying and freeing user data
// of a large list. Reported items are annotations or positions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_util.h"
#include "store/user_data.h"

using anno::newUserDataBlock;

namespace {

using anno_bench::addAll;
using anno_bench::BenchDoc;
using anno_bench::CharPlace;
using anno_bench::exportWalk;
using anno_bench::Random;

// Room for 100,000 highlights two characters apart.
const std::string& bigText() {
  static const std::string text = anno_bench::makeText(2 * 1024 * 1024, 3);
  return text;
}
const std::string& walkText() {
  static const std::string text = anno_bench::makeText(200 * 1024, 1);
  return text;
}

struct Doc {
  explicit Doc(const std::string& text) : doc(text) {
    if (doc.ok()) places = anno_bench::charPlaces(doc.handle());
  }
  bool ready(benchmark::State& state) const {
    if (!doc.ok()) {
      state.SkipWithError(doc.error().c_str());
      return false;
    }
    if (places.empty()) {
      state.SkipWithError("the document has no text items");
      return false;
    }
    return true;
  }
  BenchDoc doc;
  std::vector<CharPlace> places;
};

// `count` highlights of 1 to 8 characters inside single items, evenly
// spread, in document order.
std::vector<ANNOLISTRECORD> hilites(const std::vector<CharPlace>& places, uint32_t count) {
  Random rng(5);
  std::vector<ANNOLISTRECORD> out;
  out.reserve(count);
  for (uint32_t k = 0; k < count; ++k) {
    const CharPlace& at = places[static_cast<size_t>(k) * places.size() / count];
    ANNOPOS end = at.pos;
    const uint32_t room = at.lastCharId - at.pos.charId;
    end.charId += room == 0 ? 0 : 1 + rng.below(room < 8 ? room : 8);
    out.push_back(record_builders::hilite(k + 1, at.pos, end));
  }
  return out;
}

enum class Order { kInOrder, kReversed, kShuffled };

void arrange(std::vector<ANNOLISTRECORD>* records, Order order) {
  if (order == Order::kReversed) std::reverse(records->begin(), records->end());
  if (order == Order::kShuffled) {
    Random rng(9);
    for (size_t i = records->size(); i > 1; --i)
      std::swap((*records)[i - 1], (*records)[rng.below(static_cast<uint32_t>(i))]);
  }
}

void addHilites(benchmark::State& state, Order order) {
  Doc d(bigText());
  if (!d.ready(state)) return;
  std::vector<ANNOLISTRECORD> records = hilites(d.places, static_cast<uint32_t>(state.range(0)));
  arrange(&records, order);
  for (auto _ : state) {
    if (!addAll(state, d.doc.handle(), records)) break;
    state.PauseTiming();
    const bool fresh = d.doc.reinit();
    state.ResumeTiming();
    if (!fresh) {
      state.SkipWithError("ANInit failed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(records.size()) * state.iterations());
}

void BM_ListAddInOrder(benchmark::State& state) { addHilites(state, Order::kInOrder); }
void BM_ListAddReversed(benchmark::State& state) { addHilites(state, Order::kReversed); }
void BM_ListAddShuffled(benchmark::State& state) { addHilites(state, Order::kShuffled); }

BENCHMARK(BM_ListAddInOrder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAddReversed)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAddShuffled)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The walk over 200 KB with `highlights` highlights and `insertions`
// three-character texts, both evenly spread.
void BM_ListWalk(benchmark::State& state) {
  const uint32_t highlights = static_cast<uint32_t>(state.range(0));
  const uint32_t insertions = static_cast<uint32_t>(state.range(1));
  Doc d(walkText());
  if (!d.ready(state)) return;
  if (highlights > 0 && !addAll(state, d.doc.handle(), hilites(d.places, highlights))) return;
  static const uint16_t kNote[] = {'[', '*', ']', 0};
  for (uint32_t k = 0; k < insertions; ++k) {
    const size_t index = (static_cast<size_t>(k) * 2 + 1) * d.places.size() / (2 * insertions);
    const ANNOINSERTTEXT48 r =
        record_builders::insertText(0x100000 + k, d.places[index].pos, kNote);
    if (ANAddAnno(d.doc.handle(), ANTYPE_INSERTTEXT, &r) != ANERR_OK) {
      state.SkipWithError("adding an inserted text failed");
      return;
    }
  }
  uint64_t positions = 0;
  for (auto _ : state) {
    uint64_t checksum = 0;
    positions = exportWalk(d.doc.handle(), &checksum);
    benchmark::DoNotOptimize(checksum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(positions) * state.iterations());
}

BENCHMARK(BM_ListWalk)
    ->ArgNames({"highlights", "insertions"})
    ->Args({0, 0})
    ->Args({0, 10})
    ->Args({0, 1000})
    ->Args({0, 10000})
    ->Args({100, 0})
    ->Args({100000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

// Whole-list operations on `n` highlights (half of them with user data
// blocks of the module) and n/10 inserted texts: ANClearAnnos of the
// inserted texts (each removal repairs its place among the highlights),
// ANCopyAnnos into a document that already holds the same annotations,
// ANClearUserData. Building the list is not timed.
enum class WholeList { kClear, kCopy, kClearUserData };

bool build(benchmark::State& state, uint64_t doc, const std::vector<CharPlace>& places, uint32_t n,
           bool userData) {
  std::vector<ANNOLISTRECORD> records = hilites(places, n);
  if (userData)
    for (size_t i = 0; i < records.size(); i += 2) records[i].userData = newUserDataBlock(doc, 16);
  if (!addAll(state, doc, records)) return false;
  static const uint16_t kNote[] = {'+', 0};
  for (uint32_t k = 0; k < n / 10; ++k) {
    const size_t index = (static_cast<size_t>(k) * 2 + 1) * places.size() / (2 * (n / 10));
    const ANNOINSERTTEXT48 r = record_builders::insertText(0x100000 + k, places[index].pos, kNote);
    if (ANAddAnno(doc, ANTYPE_INSERTTEXT, &r) != ANERR_OK) {
      state.SkipWithError("adding an inserted text failed");
      return false;
    }
  }
  return true;
}

void wholeList(benchmark::State& state, WholeList what) {
  const uint32_t n = static_cast<uint32_t>(state.range(0));
  Doc d(bigText());
  BenchDoc other(bigText());
  if (!d.ready(state) || !other.ok()) return;
  for (auto _ : state) {
    state.PauseTiming();
    const bool fresh =
        d.doc.reinit() && other.reinit() &&
        build(state, d.doc.handle(), d.places, n, what == WholeList::kClearUserData) &&
        (what != WholeList::kCopy || build(state, other.handle(), d.places, n, false));
    state.ResumeTiming();
    if (!fresh) break;
    uint32_t rc = ANERR_OK;
    switch (what) {
      case WholeList::kClear:
        rc = ANClearAnnos(d.doc.handle(), 0x1000, 0x100000);
        break;
      case WholeList::kCopy:
        rc = ANCopyAnnos(other.handle(), d.doc.handle());
        break;
      case WholeList::kClearUserData:
        rc = ANClearUserData(d.doc.handle());
        break;
    }
    if (rc != ANERR_OK) {
      state.SkipWithError(("the operation failed with code " + std::to_string(rc)).c_str());
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(n + n / 10) * state.iterations());
}

void BM_ListClearAnnos(benchmark::State& state) { wholeList(state, WholeList::kClear); }
void BM_ListCopyAnnos(benchmark::State& state) { wholeList(state, WholeList::kCopy); }
void BM_ListClearUserData(benchmark::State& state) { wholeList(state, WholeList::kClearUserData); }

BENCHMARK(BM_ListClearAnnos)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListCopyAnnos)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListClearUserData)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
