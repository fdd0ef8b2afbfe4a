// The export walk: what an export filter pays, position by position, for
// asking the module what changes there (ANTrackAnno), where to go next
// (ANNextPos) and which character is inserted (ANGetAnnoText). The document
// is about 200 KB of plain text; highlights are added through ANAddAnno in
// document order, short inserted texts optionally among them. Reported
// items are positions visited, inserted-text positions included.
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
constexpr uint32_t kStyles = 8;

const std::string& documentText() {
  static const std::string text = anno_bench::makeText(kDocumentBytes, 1);
  return text;
}

// Adds `count` highlights of 1 to 24 characters inside single items, evenly
// spread and in document order; every other one uses one of kStyles styles,
// the rest the palette. Then `insertions` three-character texts at evenly
// spread places. Returns false (with the failing code in *rc) on failure.
bool annotate(uint64_t doc, const std::vector<CharPlace>& places, uint32_t count,
              uint32_t insertions, uint32_t* rc) {
  Random rng(42);
  for (uint32_t s = 0; s < kStyles; ++s) {
    const VTRANNOHILITESTYLE81 style = anno_bench::styleRecord(
        s + 1, 0x000000FFu << (8 * (s % 3)), 0x00FFFF00u >> (s % 2), (s % 4) + 1);
    if ((*rc = ANAddHiliteStyle(doc, &style)) != ANERR_OK) return false;
  }
  const size_t n = places.size();
  for (uint32_t k = 0; k < count; ++k) {
    const CharPlace& at = places[static_cast<size_t>(k) * n / count];
    const uint32_t room = at.lastCharId - at.pos.charId;  // keeps the line break out
    if (room == 0) continue;
    ANNOPOS end = at.pos;
    end.charId += 1 + rng.below(room < 24 ? room : 24);
    const uint32_t display =
        k % 2 == 0 ? (ANDISPLAY_STYLE | (1 + k / 2 % kStyles)) : 0xA1u;
    const ANNOLISTRECORD r = anno_bench::hiliteRecord(k + 1, at.pos, end, display);
    if ((*rc = ANAddAnno(doc, ANTYPE_HILITE, &r)) != ANERR_OK) return false;
  }
  static const uint16_t kNote[] = {'[', '*', ']', 0};
  for (uint32_t k = 0; k < insertions; ++k) {
    // Offset by half a step so that insertions do not fall on highlight starts.
    const size_t index = (static_cast<size_t>(k) * 2 + 1) * n / (2 * insertions);
    const ANNOINSERTTEXT48 r =
        anno_bench::insertTextRecord(0x100000 + k, places[index].pos, kNote);
    if ((*rc = ANAddAnno(doc, ANTYPE_INSERTTEXT, &r)) != ANERR_OK) return false;
  }
  return true;
}

void BM_ExportWalk(benchmark::State& state) {
  const uint32_t highlights = static_cast<uint32_t>(state.range(0));
  const uint32_t insertions = static_cast<uint32_t>(state.range(1));
  BenchDoc doc(documentText());
  if (!doc.ok()) {
    state.SkipWithError(doc.error().c_str());
    return;
  }
  const std::vector<CharPlace> places = anno_bench::charPlaces(doc.handle());
  if (places.empty()) {
    state.SkipWithError("the document has no text items");
    return;
  }
  uint32_t rc = 0;
  if (!annotate(doc.handle(), places, highlights, insertions, &rc)) {
    state.SkipWithError(("adding annotations failed with code " + std::to_string(rc)).c_str());
    return;
  }
  uint64_t positions = 0;
  for (auto _ : state) {
    uint64_t checksum = 0;
    positions = anno_bench::exportWalk(doc.handle(), &checksum);
    benchmark::DoNotOptimize(checksum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(positions) * state.iterations());
  state.counters["positions"] = static_cast<double>(positions);
}

BENCHMARK(BM_ExportWalk)
    ->ArgNames({"highlights", "insertions"})
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({10000, 0})
    ->Args({100, 100})
    ->Args({1000, 100})
    ->Unit(benchmark::kMillisecond);

}  // namespace
