// The search of anno-find and anno-export on a 5 MB text with 100,000
// addresses: matching with its annotation file (the e-mail detector, and
// every detector), and the import of that file
// with the clean-up an export does at the end.
#include <string>
#include <vector>

#include "bench_util.h"
#include "finder.h"

namespace {

// About 5 MB of prose with an address every ~50 bytes.
std::string addressText() {
  std::string text = anno_bench::makeText(5'000'000, 16);
  std::string out;
  out.reserve(text.size() + 2'500'000);
  size_t n = 0;
  for (size_t at = 0; at < text.size();) {
    size_t space = text.find(' ', at + 50);
    if (space == std::string::npos) space = text.size();
    out.append(text, at, space - at);
    if (space < text.size()) out += " user" + std::to_string(n++) + "@example.org";
    at = space;
  }
  return out;
}

annofind::Finder detectFinder(const char* detectors) {
  annofind::Finder f;
  std::string error;
  f.take(anno::kDetect, detectors, error);
  f.compile(error);
  return f;
}

annofind::Finder emailFinder() { return detectFinder("email"); }

// The annotation file of the detectors' hits, made again and again.
void findWith(benchmark::State& state, const char* detectors) {
  anno_bench::BenchDoc doc(addressText());
  if (!doc.ok()) return state.SkipWithError(doc.error().c_str());
  annofind::Finder finder = detectFinder(detectors);
  std::string json, error;
  for (auto _ : state) {
    if (!finder.annotate(doc.handle(), json, error)) return state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(json.data());
  }
  state.counters["bytes"] = static_cast<double>(json.size());
}

void BM_FindEmail(benchmark::State& state) { findWith(state, "email"); }
BENCHMARK(BM_FindEmail)->Unit(benchmark::kMillisecond);

// Every detector over the same text: the reader's text is built once.
void BM_FindAllDetectors(benchmark::State& state) {
  findWith(state, "email,phone,iban,card,ipv4,ipv6,url");
}
BENCHMARK(BM_FindAllDetectors)->Unit(benchmark::kMillisecond);

void BM_ImportAndClearFound(benchmark::State& state) {
  anno_bench::BenchDoc doc(addressText());
  if (!doc.ok()) return state.SkipWithError(doc.error().c_str());
  std::string json, error;
  if (!emailFinder().annotate(doc.handle(), json, error)) return state.SkipWithError(error.c_str());
  for (auto _ : state) {
    ANNOPARSEREPORT report{};
    report.size = sizeof report;
    if (ANParseAnnosWithReport(doc.handle(), json.data(), json.size(), &report) != ANERR_OK)
      return state.SkipWithError(report.message);
    ANClearUserData(doc.handle());
    state.PauseTiming();
    doc.reinit();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportAndClearFound)->Unit(benchmark::kMillisecond);

}  // namespace
