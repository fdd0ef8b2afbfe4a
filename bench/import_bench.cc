// The JSON import and the position mapping under it. ANParseAnnos reads a
// generated annotation file of 10,000 "hl-text" elements, each with its own
// CSS style, over a plain-text document of about 200 KB (bytes per second
// of JSON). ANMapPosition (direction 0x1, character position to chunker
// position) is measured on its own over random offsets: inside two
// sections, which the record's two cached section maps serve, and over
// every section, which keeps replacing a map.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_util.h"

namespace {

using anno_bench::BenchDoc;
using anno_bench::Random;

constexpr size_t kDocumentBytes = 200 * 1024;
constexpr uint32_t kElements = 10000;

const std::string& documentText() {
  static const std::string text = anno_bench::makeText(kDocumentBytes, 3);
  return text;
}

// The characters of the document: all of them are in text items.
uint32_t documentChars(uint64_t doc) {
  uint32_t sections = 0, total = 0;
  if (EngineSectionCount(doc, &sections) != ENGINE_OK) return 0;
  for (uint32_t s = 0; s < sections; ++s) {
    uint32_t type = 0, items = 0, chars = 0;
    if (EngineSectionInfo(doc, s, &type, &items, &chars) == ENGINE_OK) total += chars;
  }
  return total;
}

// A top-level array of `count` "hl-text" elements in document order, each
// 1 to 20 characters long with a style of its own (text and background
// colours, one character attribute).
std::string annotationFile(uint32_t count, uint32_t chars) {
  static const char* const kBackgrounds[] = {"yellow", "#C0FFEE", "rgb(255, 200, 0)",
                                             "lightblue", "rgba(0, 128, 0, 0.5)"};
  static const char* const kAttributes[] = {"font-weight: bold", "font-style: italic",
                                            "text-decoration: underline",
                                            "text-decoration: line-through"};
  Random rng(5);
  std::string out = "[\n";
  char buf[320];
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t acc = static_cast<uint32_t>(static_cast<uint64_t>(k) * chars / count);
    const uint32_t accend = acc + 1 + rng.below(20);
    std::snprintf(buf, sizeof buf,
                  "{\"type\": \"hl-text\", \"range\": {\"acc\": %u, \"accend\": %u}, "
                  "\"style\": \"color: #%06X; background-color: %s; %s\"}%s\n",
                  acc, accend, static_cast<unsigned>(rng.below(0x1000000)),
                  kBackgrounds[rng.below(5)], kAttributes[rng.below(4)],
                  k + 1 < count ? "," : "");
    out += buf;
  }
  out += "]\n";
  return out;
}

// One import into an empty annotation state per iteration; emptying it
// again (ANDeInit, ANInit) is not timed.
void BM_ParseAnnos(benchmark::State& state) {
  BenchDoc doc(documentText());
  if (!doc.ok()) {
    state.SkipWithError(doc.error().c_str());
    return;
  }
  const std::string json = annotationFile(kElements, documentChars(doc.handle()));
  // One untimed import first, to make sure every element is taken.
  ANNOPARSEREPORT report{};
  report.size = ANNOPARSEREPORT_SIZE_V1;
  const uint32_t first =
      ANParseAnnosWithReport(doc.handle(), json.data(), json.size(), &report);
  if (first != ANERR_OK || report.annotationsAdded != kElements) {
    state.SkipWithError(("import check: code " + std::to_string(first) + ", " +
                         std::to_string(report.annotationsAdded) + " added: " +
                         report.message)
                            .c_str());
    return;
  }
  if (!doc.reinit()) {
    state.SkipWithError("ANInit failed");
    return;
  }
  for (auto _ : state) {
    const uint32_t rc = ANParseAnnos(doc.handle(), json.c_str());
    if (rc != ANERR_OK) {
      state.SkipWithError(("ANParseAnnos failed with code " + std::to_string(rc)).c_str());
      break;
    }
    state.PauseTiming();
    const bool fresh = doc.reinit();
    state.ResumeTiming();
    if (!fresh) {
      state.SkipWithError("ANInit failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(json.size()) * state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(kElements) * state.iterations());
}

BENCHMARK(BM_ParseAnnos)->Unit(benchmark::kMillisecond);

// One ANMapPosition call per iteration, over 4,096 fixed random offsets
// of the first `sections` sections (0: all of them).
void BM_MapPosition(benchmark::State& state) {
  constexpr size_t kOffsets = 4096;  // a power of two
  BenchDoc doc(documentText());
  if (!doc.ok()) {
    state.SkipWithError(doc.error().c_str());
    return;
  }
  uint32_t sections = 0;
  EngineSectionCount(doc.handle(), &sections);
  const uint32_t wanted = static_cast<uint32_t>(state.range(0));
  if (wanted != 0 && wanted < sections) sections = wanted;
  uint32_t chars = 0;
  for (uint32_t s = 0; s < sections; ++s) {
    uint32_t type = 0, items = 0, n = 0;
    if (EngineSectionInfo(doc.handle(), s, &type, &items, &n) == ENGINE_OK) chars += n;
  }
  if (chars == 0) {
    state.SkipWithError("the document has no characters");
    return;
  }
  Random rng(9);
  std::vector<uint32_t> offsets(kOffsets);
  for (uint32_t& o : offsets) o = rng.below(chars);

  ANNOMAPPOS rec{};
  rec.size = sizeof rec;
  rec.direction = 0x1;
  size_t i = 0;
  for (auto _ : state) {
    rec.charPos = offsets[i];
    const uint32_t rc = ANMapPosition(doc.handle(), &rec);
    if (rc != ANERR_OK) {
      state.SkipWithError(("ANMapPosition failed with code " + std::to_string(rc)).c_str());
      break;
    }
    benchmark::DoNotOptimize(rec.pos);
    i = (i + 1) & (kOffsets - 1);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["sections"] = sections;
}

BENCHMARK(BM_MapPosition)->ArgName("sections")->Arg(2)->Arg(0);

}  // namespace
