// Adding insertions (types 5 and 6) that share places among highlights,
// whose shifting step walks the chain from the head, and ANCompPos on its
// own (highlights in and out of order are in anno_bench). Reported items
// are annotations added or comparisons made.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_util.h"

namespace {

using anno_bench::BenchDoc;
using anno_bench::CharPlace;
using anno_bench::Random;

constexpr size_t kDocumentBytes = 200 * 1024;

const std::string& documentText() {
  static const std::string text = anno_bench::makeText(kDocumentBytes, 2);
  return text;
}

// `count` highlights of 1 to 16 characters inside single items, evenly
// spread, in document order.
std::vector<ANNOLISTRECORD> hilitesInOrder(const std::vector<CharPlace>& places, uint32_t count) {
  Random rng(7);
  std::vector<ANNOLISTRECORD> out;
  out.reserve(count);
  const size_t n = places.size();
  for (uint32_t k = 0; k < count; ++k) {
    const CharPlace& at = places[static_cast<size_t>(k) * n / count];
    ANNOPOS end = at.pos;
    const uint32_t room = at.lastCharId - at.pos.charId;
    end.charId += room == 0 ? 0 : 1 + rng.below(room < 16 ? room : 16);
    out.push_back(record_builders::hilite(k + 1, at.pos, end));
  }
  return out;
}

// The document and its character places, or a skip of the benchmark.
struct Setup {
  BenchDoc doc{documentText()};
  std::vector<CharPlace> places;

  bool ready(benchmark::State& state) {
    if (!doc.ok()) {
      state.SkipWithError(doc.error().c_str());
      return false;
    }
    places = anno_bench::charPlaces(doc.handle());
    if (places.empty()) {
      state.SkipWithError("the document has no text items");
      return false;
    }
    return true;
  }
};

// Insertions at `places` places among 1,000 highlights, `perPlace` at each:
// added round by round (every place once per round), so that each later
// insertion meets the ones already at its place. Rounds alternate between
// two-character texts (type 5) and single-position insertions (type 6).
void BM_AddInsertionsSharedPlaces(benchmark::State& state) {
  const uint32_t placeCount = static_cast<uint32_t>(state.range(0));
  const uint32_t perPlace = static_cast<uint32_t>(state.range(1));
  Setup s;
  if (!s.ready(state)) return;
  const std::vector<ANNOLISTRECORD> hilites = hilitesInOrder(s.places, 1000);
  std::vector<ANNOPOS> at;
  at.reserve(placeCount);
  for (uint32_t p = 0; p < placeCount; ++p)
    at.push_back(
        s.places[(static_cast<size_t>(p) * 2 + 1) * s.places.size() / (2 * placeCount)].pos);
  static const uint16_t kText[] = {'<', '>', 0};

  if (!anno_bench::addAll(state, s.doc.handle(), hilites)) return;
  for (auto _ : state) {
    uint32_t id = 0x200000;
    for (uint32_t round = 0; round < perPlace; ++round) {
      for (const ANNOPOS& place : at) {
        uint32_t rc;
        if (round % 2 == 0) {
          const ANNOINSERTTEXT48 r = record_builders::insertText(id++, place, kText);
          rc = ANAddAnno(s.doc.handle(), ANTYPE_INSERTTEXT, &r);
        } else {
          const ANNOPOSITION32 r = record_builders::position32(id++, place);
          rc = ANAddAnno(s.doc.handle(), ANTYPE_INSERTMARK, &r);
        }
        if (rc != ANERR_OK) {
          state.SkipWithError(("ANAddAnno failed with code " + std::to_string(rc)).c_str());
          return;
        }
      }
    }
    state.PauseTiming();
    const bool fresh = s.doc.reinit() && anno_bench::addAll(state, s.doc.handle(), hilites);
    state.ResumeTiming();
    if (!fresh) {
      state.SkipWithError("re-initialising the document failed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(placeCount) * perPlace * state.iterations());
}

BENCHMARK(BM_AddInsertionsSharedPlaces)
    ->ArgNames({"places", "perPlace"})
    ->Args({100, 8})
    ->Args({1000, 4})
    ->Unit(benchmark::kMicrosecond);

// ANCompPos over pairs of positions that differ in every word in turn:
// item, character (the item as a whole included), kind and inserted index.
void BM_CompPos(benchmark::State& state) {
  constexpr size_t kPositions = 4096;  // a power of two
  Random rng(11);
  std::vector<ANNOPOS> pos(kPositions);
  for (ANNOPOS& p : pos) {
    const uint32_t section = rng.below(4);
    p.itemId = (section << 16) | rng.below(8);
    p.charId = rng.below(8) == 0 ? ANPOS_NONE : (section << 16) | rng.below(64);
    p.kind = rng.below(4) == 0 ? ANPOS_INSERTED : 0;
    p.textIndex = p.kind == ANPOS_INSERTED ? rng.below(4) : 0;
  }
  size_t i = 0;
  int64_t sum = 0;
  for (auto _ : state) {
    sum += ANCompPos(&pos[i], &pos[(i + 1) & (kPositions - 1)]);
    i = (i + 1) & (kPositions - 1);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_CompPos);

}  // namespace
