// The import at scale: ANParseAnnos of E search-hit elements over a text of
// about 5 MB, in document order, shuffled and reversed, against the JSON
// reader alone raising the same text's events to an empty handler
// (elements per second). The hits use a few styles, as search results do,
// and carry their quote and two properties, as anno-find writes them.
// `import_perf_bench --once ORDER E [plain]` runs one import without the
// benchmark loop, for instruction counts (valgrind --tool=callgrind), and
// prints the heap the import keeps per element (in the heap's arena, and
// with the blocks the heap maps apart) and the process's peak resident
// size; `plain` drops the elements' properties.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "anno/nuk/json.h"
#include "bench_util.h"

namespace {

using anno_bench::BenchDoc;
using anno_bench::EmptyHandler;
using anno_bench::jsonArray;
using anno_bench::Random;

constexpr size_t kDocumentBytes = 5 * 1024 * 1024;

const std::string& documentText() {
  static const std::string text = anno_bench::makeText(kDocumentBytes, 11);
  return text;
}

enum class Order { kInOrder, kShuffled, kReversed };

// A top-level array of `count` "hl-text" elements spread evenly over the
// text, 3 to 12 characters each, in the given order, with two properties
// unless `plain`.
std::string annotationFile(uint32_t count, Order order, bool plain = false) {
  static const char* const kStyles[] = {"background-color: yellow",
                                        "background-color: #C0FFEE; font-weight: bold",
                                        "color: red; text-decoration: underline"};
  const std::string& text = documentText();
  Random rng(5);
  std::vector<std::string> elements;
  elements.reserve(count);
  char buf[512];
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t acc =
        static_cast<uint32_t>(static_cast<uint64_t>(k) * (text.size() - 16) / count);
    const uint32_t accend = acc + 3 + rng.below(10);
    std::string quote;
    for (uint32_t i = acc; i < accend; ++i)
      quote += text[i] == '\n' ? std::string("\\n") : std::string(1, text[i]);
    std::snprintf(
        buf, sizeof buf,
        "{\"type\": \"hl-text\", \"range\": {\"acc\": %u, \"accend\": %u, \"quote\": \"%s\"}, "
        "\"style\": \"%s\", \"properties\": {\"search\": \"hit\", \"hit\": \"%u of %u\"}}",
        acc, accend, quote.c_str(), kStyles[rng.below(3)], k + 1, count);
    if (plain) std::strcpy(std::strstr(buf, ", \"properties\""), "}");
    elements.emplace_back(buf);
  }
  if (order == Order::kReversed) std::reverse(elements.begin(), elements.end());
  if (order == Order::kShuffled) {
    Random shuffle(17);
    for (size_t i = elements.size(); i > 1; --i)
      std::swap(elements[i - 1], elements[shuffle.below(static_cast<uint32_t>(i))]);
  }
  return jsonArray(elements);
}

void BM_ParseRaw(benchmark::State& state) {
  const uint32_t count = static_cast<uint32_t>(state.range(0));
  const std::string json = annotationFile(count, Order::kInOrder);
  EmptyHandler handler;
  for (auto _ : state) {
    nuk::DataBufferInputStream in(json.data(), json.size());
    nuk::JSONReader reader;
    reader.setInputStream(&in);
    benchmark::DoNotOptimize(reader.parse(handler));
  }
  state.SetItemsProcessed(static_cast<int64_t>(count) * state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(json.size()) * state.iterations());
}

// Imports `json` into `doc`; false, with the report's message in *error,
// when not every one of `count` elements was added.
bool importAll(BenchDoc& doc, const std::string& json, uint32_t count, std::string* error) {
  ANNOPARSEREPORT report{};
  report.size = sizeof report;
  const uint32_t rc = ANParseAnnosWithReport(doc.handle(), json.data(), json.size(), &report);
  if (rc == ANERR_OK && report.annotationsAdded == count) return true;
  *error = "import: code " + std::to_string(rc) + ", " + std::to_string(report.annotationsAdded) +
           " added: " + report.message;
  return false;
}

// One import into a fresh annotation state per iteration; freeing it
// again (ANClearUserData, ANDeInit, ANInit) is not timed.
void runImport(benchmark::State& state, Order order) {
  const uint32_t count = static_cast<uint32_t>(state.range(0));
  BenchDoc doc(documentText());
  if (!doc.ok()) {
    state.SkipWithError(doc.error().c_str());
    return;
  }
  const std::string json = annotationFile(count, order);
  for (auto _ : state) {
    std::string error;
    if (!importAll(doc, json, count, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.PauseTiming();
    ANClearUserData(doc.handle());
    const bool fresh = doc.reinit();
    state.ResumeTiming();
    if (!fresh) {
      state.SkipWithError("ANInit failed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(count) * state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(json.size()) * state.iterations());
}

void BM_Import(benchmark::State& state) { runImport(state, Order::kInOrder); }
void BM_ImportShuffled(benchmark::State& state) { runImport(state, Order::kShuffled); }
void BM_ImportReversed(benchmark::State& state) { runImport(state, Order::kReversed); }

BENCHMARK(BM_ParseRaw)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportShuffled)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportReversed)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One import of `count` elements in `order` (in, shuffled, reversed),
// without properties when `plain`.
int importOnce(const char* order, uint32_t count, bool plain) {
  // A fixed threshold: blocks from 128 KiB up are always mapped apart, so
  // that what the arena holds does not depend on what was freed before.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  const Order o = std::strcmp(order, "shuffled") == 0   ? Order::kShuffled
                  : std::strcmp(order, "reversed") == 0 ? Order::kReversed
                                                        : Order::kInOrder;
  BenchDoc doc(documentText());
  if (!doc.ok()) {
    std::fprintf(stderr, "%s\n", doc.error().c_str());
    return 1;
  }
  const std::string json = annotationFile(count, o, plain);
  std::string error;
  const struct mallinfo2 before = mallinfo2();
  const bool ok = importAll(doc, json, count, &error);
  const struct mallinfo2 after = mallinfo2();
  if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
  std::ifstream status("/proc/self/status");
  std::string line, peak;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) peak = line;
  const double arena = static_cast<double>(after.uordblks) - static_cast<double>(before.uordblks);
  const double mapped = static_cast<double>(after.hblkhd) - static_cast<double>(before.hblkhd);
  std::printf("kept %.0f bytes per element (%.0f with mapped blocks); %s\n", arena / count,
              (arena + mapped) / count, peak.c_str());
  ANClearUserData(doc.handle());
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--once") == 0)
    return importOnce(argv[2], static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)),
                      argc == 5 && std::strcmp(argv[4], "plain") == 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
