// The DOCX reader beside the plain-text loader, over the same text: a
// DOCX of about 10 MB (deflated), one paragraph a line of generated prose,
// each cut into runs of which every third is bold, and the same lines as
// plain text. Items are characters of text, so the two rates compare per
// character.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <stdexcept>
#include <string>

#include "bench_util.h"
#include "util/office_documents.h"

namespace {

struct Corpus {
  std::string text;
  std::string docx;
};

std::string paragraphOf(const std::string& line, anno_bench::Random& rng) {
  std::string body = "<w:p>";
  size_t at = 0;
  int run = 0;
  while (at < line.size()) {
    size_t length = std::min(line.size() - at, static_cast<size_t>(8 + rng.below(40)));
    body += "<w:r>";
    if (++run % 3 == 0) body += "<w:rPr><w:b/></w:rPr>";
    body += "<w:t xml:space=\"preserve\">" + line.substr(at, length) + "</w:t></w:r>";
    at += length;
  }
  return body + "</w:p>";
}

// The stored archive `stored` with every entry deflated.
std::string deflated(const std::string& stored) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_t* input = zip_source_buffer_create(stored.data(), stored.size(), 0, &error);
  zip_t* from = zip_open_from_source(input, ZIP_RDONLY, &error);
  zip_t* to = zip_open_from_source(source, ZIP_TRUNCATE, &error);
  if (from == nullptr || to == nullptr) throw std::runtime_error(zip_error_strerror(&error));
  zip_source_keep(source);
  for (zip_int64_t i = 0; i < zip_get_num_entries(from, 0); ++i) {
    zip_source_t* entry = zip_source_zip(to, from, static_cast<zip_uint64_t>(i), 0, 0, -1);
    zip_int64_t added =
        zip_file_add(to, zip_get_name(from, static_cast<zip_uint64_t>(i), 0), entry, 0);
    zip_set_file_compression(to, static_cast<zip_uint64_t>(added), ZIP_CM_DEFLATE, 6);
  }
  if (zip_close(to) != 0) throw std::runtime_error("cannot write the DOCX");
  zip_discard(from);
  std::string out;
  zip_stat_t stat;
  if (zip_source_stat(source, &stat) == 0 && zip_source_open(source) == 0) {
    out.resize(stat.size);
    zip_source_read(source, out.data(), stat.size);
    zip_source_close(source);
  }
  zip_source_free(source);
  return out;
}

Corpus makeCorpus(size_t textBytes) {
  Corpus corpus;
  corpus.text = anno_bench::makeText(textBytes, 22);
  anno_bench::Random rng(7);
  std::string body;
  size_t at = 0;
  while (at < corpus.text.size()) {
    size_t end = corpus.text.find('\n', at);
    body += paragraphOf(corpus.text.substr(at, end - at), rng);
    at = end + 1;
  }
  corpus.docx = deflated(anno_test::docxOf(body));
  return corpus;
}

// Scaled once from a small sample to about 10 MB of DOCX.
const Corpus& corpus() {
  static const Corpus made = [] {
    constexpr size_t kTarget = 10u << 20;
    const size_t sample = 1u << 20;
    const double ratio = static_cast<double>(makeCorpus(sample).docx.size()) / sample;
    return makeCorpus(static_cast<size_t>(kTarget / ratio));
  }();
  return made;
}

void BM_ReadDocx(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    uint64_t doc = 0;
    if (EngineOpenMemory(c.docx.data(), c.docx.size(), "bench.docx", "docx", nullptr, &doc) !=
        ENGINE_OK) {
      state.SkipWithError(EngineLastError());
      return;
    }
    EngineCloseDocument(doc);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * c.text.size()));
  state.counters["docx_bytes"] = static_cast<double>(c.docx.size());
}
BENCHMARK(BM_ReadDocx)->Unit(benchmark::kMillisecond);

void BM_ReadPlainText(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    uint64_t doc = 0;
    if (EngineOpenText(c.text.data(), c.text.size(), &doc) != ENGINE_OK) {
      state.SkipWithError(EngineLastError());
      return;
    }
    EngineCloseDocument(doc);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * c.text.size()));
}
BENCHMARK(BM_ReadPlainText)->Unit(benchmark::kMillisecond);

}  // namespace
