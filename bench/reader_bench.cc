// The readers' speed per character of text they give the document: a 10 MB
// HTML page, Markdown text and CSV table and a DOCX of 10 MB deflated,
// beside 10 MB of plain text, each read from memory through the table of
// readers (EngineOpenMemory) and closed again. items/s counts document
// character positions.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "anno/engine.h"
#include "bench_util.h"
#include "util/office_documents.h"

namespace {

constexpr size_t kSize = 10 * 1000 * 1000;

const char kSentence[] = "Quarterly figures for the northern region were sent to ";

// Paragraphs with inline markup, character references, a hidden span, a
// link, headings, lists and a small table every few kilobytes.
std::string makeHtml() {
  std::string html = "<!DOCTYPE html>\n<html><head><title>Report</title></head><body>\n";
  for (size_t i = 0; html.size() < kSize; ++i) {
    if (i % 20 == 0) html += "<h2>Section " + std::to_string(i / 20) + "</h2>\n";
    html += "<p>" + std::string(kSentence) + "<b>ilse.meyer</b>&#64;example.org on the " +
            std::to_string(i % 28 + 1) +
            "th &amp; filed.<span hidden>internal note</span> See <a "
            "href=\"https://example.org/r\">the report</a>.</p>\n";
    if (i % 50 == 0) {
      html +=
          "<ul><li>one</li><li>two</li></ul><table><tr><td>Name</td><td>Phone</td></tr>"
          "<tr><td>Ann</td><td>+49 30 1234</td></tr></table>\n";
    }
  }
  return html + "</body></html>\n";
}

std::string makeMarkdown() {
  std::string md = "# Report\n\n";
  for (size_t i = 0; md.size() < kSize; ++i) {
    if (i % 20 == 0) md += "## Section " + std::to_string(i / 20) + "\n\n";
    md += std::string(kSentence) + "**ilse.meyer**@example.org on the " +
          std::to_string(i % 28 + 1) + "th, see [the report](https://example.org/r).\n\n";
    if (i % 50 == 0) md += "- one\n- two\n\n    code block\n\n";
  }
  return md;
}

std::string makeCsv() {
  std::string csv = "name,address,note\r\n";
  for (size_t i = 0; csv.size() < kSize; ++i) {
    csv += "Ilse Meyer " + std::to_string(i) + ",ilse@example.org,\"" + kSentence +
           "\"\"quoted\"\", with a comma\"\r\n";
  }
  return csv;
}

std::string makeText() {
  std::string text;
  for (size_t i = 0; text.size() < kSize; ++i) {
    text += std::string(kSentence) + "ilse.meyer@example.org on the " + std::to_string(i % 28 + 1) +
            "th.\n";
  }
  return text;
}

// The stored archive `stored` with every entry deflated.
std::string deflated(const std::string& stored) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_t* input = zip_source_buffer_create(stored.data(), stored.size(), 0, &error);
  zip_t* from = zip_open_from_source(input, ZIP_RDONLY, &error);
  zip_t* to = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (from == nullptr || to == nullptr) throw std::runtime_error(zip_error_strerror(&error));
  zip_source_keep(target);
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(zip_get_num_entries(from, 0)); ++i) {
    zip_source_t* entry = zip_source_zip(to, from, i, 0, 0, -1);
    zip_int64_t added = zip_file_add(to, zip_get_name(from, i, 0), entry, 0);
    zip_set_file_compression(to, static_cast<zip_uint64_t>(added), ZIP_CM_DEFLATE, 6);
  }
  if (zip_close(to) != 0) throw std::runtime_error("cannot write the DOCX");
  zip_discard(from);
  std::string out;
  zip_stat_t stat;
  if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
    out.resize(stat.size);
    zip_source_read(target, out.data(), stat.size);
    zip_source_close(target);
  }
  zip_source_free(target);
  return out;
}

// Lines of generated prose (bench_util.h: varied enough to deflate as
// prose does) as paragraphs, each cut into runs of which every third is
// bold; as many lines as make a package of about 10 MB.
std::string docxOf(size_t textBytes) {
  const std::string text = anno_bench::makeText(textBytes, 22);
  std::string body;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    body += "<w:p>";
    for (size_t run = 0; at < end; at += 20, ++run) {
      body += run % 3 == 2 ? "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">"
                           : "<w:r><w:t xml:space=\"preserve\">";
      body += text.substr(at, std::min<size_t>(20, end - at)) + "</w:t></w:r>";
    }
    body += "</w:p>";
    at = end + 1;
  }
  return deflated(anno_test::docxOf(body));
}

std::string makeDocx() {
  const size_t sample = 1u << 20;
  return docxOf(static_cast<size_t>(static_cast<double>(kSize) / docxOf(sample).size() * sample));
}

uint64_t positions(uint64_t doc) {
  uint32_t sections = 0;
  uint64_t total = 0;
  EngineSectionCount(doc, &sections);
  for (uint32_t s = 0; s < sections; ++s) {
    uint32_t type, items, chars;
    EngineSectionInfo(doc, s, &type, &items, &chars);
    total += chars;
  }
  return total;
}

void read(benchmark::State& state, const std::string& input, const char* name) {
  uint64_t chars = 0;
  for (auto _ : state) {
    uint64_t doc = 0;
    if (EngineOpenMemory(input.data(), input.size(), name, nullptr, nullptr, &doc) != ENGINE_OK) {
      state.SkipWithError(EngineLastError());
      return;
    }
    chars = positions(doc);
    EngineCloseDocument(doc);
  }
  state.SetItemsProcessed(static_cast<int64_t>(chars * state.iterations()));
  state.SetBytesProcessed(static_cast<int64_t>(input.size() * state.iterations()));
  state.counters["chars"] = static_cast<double>(chars);
}

void BM_ReadText(benchmark::State& state) { read(state, makeText(), "report.txt"); }
void BM_ReadHtml(benchmark::State& state) { read(state, makeHtml(), "report.html"); }
void BM_ReadMarkdown(benchmark::State& state) { read(state, makeMarkdown(), "report.md"); }
void BM_ReadCsv(benchmark::State& state) { read(state, makeCsv(), "report.csv"); }
void BM_ReadDocx(benchmark::State& state) { read(state, makeDocx(), "report.docx"); }

BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMarkdown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocx)->Unit(benchmark::kMillisecond);

}  // namespace
