// The heap that the reference engine keeps for an open document, in bytes per
// character position and per item: a 3 MB text of short lines, one line of
// 300,000 characters and a fixture of many small items (objects, tags,
// breaks, short texts). Counted with mallinfo2, so the figures include what
// the allocator rounds up; the loader's temporary buffers are gone by then.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <string>

#include "anno/engine.h"
#include "bench_util.h"

namespace {

size_t heapInUse() { return mallinfo2().uordblks; }

// About `items` fixture items: short texts between objects, breaks,
// invisible items and tag pairs.
std::string makeFixture(size_t items) {
  std::string json = "{\"items\":[";
  for (size_t i = 0; i < items; i += 6) {
    json += "\"word ";
    json += std::to_string(i);
    json +=
        " \",{\"object\":true},{\"tag\":5},\"tagged\",{\"endtag\":5},"
        "{\"break\":true},";
  }
  json += "{\"invisible\":240}]}";
  return json;
}

struct Totals {
  uint32_t chars = 0;
  uint32_t items = 0;
};

Totals countDocument(uint64_t doc) {
  Totals totals;
  uint32_t sections = 0;
  EngineSectionCount(doc, &sections);
  for (uint32_t s = 0; s < sections; ++s) {
    uint32_t type, items, chars;
    EngineSectionInfo(doc, s, &type, &items, &chars);
    totals.chars += chars;
    totals.items += items;
  }
  return totals;
}

// Opens the document once per iteration and reports what it holds.
void measure(benchmark::State& state, const std::string& input, bool fixture) {
  size_t held = 0;
  Totals totals;
  for (auto _ : state) {
    size_t before = heapInUse();
    uint64_t doc = 0;
    uint32_t code = fixture ? EngineOpenFixture(input.data(), input.size(), &doc)
                            : EngineOpenText(input.data(), input.size(), &doc);
    if (code != ENGINE_OK) {
      state.SkipWithError(EngineLastError());
      return;
    }
    held = heapInUse() - before;
    totals = countDocument(doc);
    EngineCloseDocument(doc);
  }
  state.counters["chars"] = totals.chars;
  state.counters["items"] = totals.items;
  state.counters["bytes_per_char"] = static_cast<double>(held) / (totals.chars ? totals.chars : 1);
  state.counters["bytes_per_item"] = static_cast<double>(held) / (totals.items ? totals.items : 1);
}

void BM_EngineMemoryText(benchmark::State& state) {
  measure(state, anno_bench::makeText(3000000, 1), false);
}
BENCHMARK(BM_EngineMemoryText)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_EngineMemoryLongLine(benchmark::State& state) {
  measure(state, std::string(300000, 'x'), false);
}
BENCHMARK(BM_EngineMemoryLongLine)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_EngineMemoryFixture(benchmark::State& state) { measure(state, makeFixture(300000), true); }
BENCHMARK(BM_EngineMemoryFixture)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
