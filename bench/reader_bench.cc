// The readers' speed per character of text they give the document: a 10 MB
// HTML page, Markdown text and CSV table beside 10 MB of plain text, each
// read from memory through the table of readers (EngineOpenMemory) and
// closed again. items/s counts document character positions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "anno/engine.h"

namespace {

// A lower bound in bytes, not an exact size: the generators test it before each round, so an input
// runs past it by up to one round plus any closing text.
constexpr size_t kSize = 10 * 1000 * 1000;

const char kSentence[] = "Quarterly figures for the northern region were sent to ";

// Paragraphs with inline markup, character references, a hidden span, a
// link, headings, lists and a small table every few kilobytes.
std::string makeHtml() {
  std::string html = "<!DOCTYPE html>\n<html><head><title>Report</title></head><body>\n";
  for (size_t i = 0; html.size() < kSize; ++i) {
    if (i % 20 == 0) html += "<h2>Section " + std::to_string(i / 20) + "</h2>\n";
    // The bold element and the character reference for the at sign split one address into pieces
    // that join up only in the document's text. The day cycles from 1 to 28: i = 27 gives 28, i =
    // 28 gives 1 again.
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
    // The blank line ends the paragraph; a single newline would let the next sentence join it.
    md += std::string(kSentence) + "**ilse.meyer**@example.org on the " +
          std::to_string(i % 28 + 1) + "th, see [the report](https://example.org/r).\n\n";
    if (i % 50 == 0) md += "- one\n- two\n\n    code block\n\n";
  }
  return md;
}

std::string makeCsv() {
  std::string csv = "name,address,note\r\n";
  for (size_t i = 0; csv.size() < kSize; ++i) {
    // The last field is quoted because it holds a comma, and each doubled quote stands for one
    // quote character, so a record keeps its three fields.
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

// Sums the character counts of the sections; a document without sections gives 0.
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
    // Must come before the close, while the handle is still valid. The count is part of the timed
    // work.
    chars = positions(doc);
    EngineCloseDocument(doc);
  }
  // The last pass's count can stand for all passes because each one reads the same input. The byte
  // rate below counts markup too, so the two rates differ.
  state.SetItemsProcessed(static_cast<int64_t>(chars * state.iterations()));
  state.SetBytesProcessed(static_cast<int64_t>(input.size() * state.iterations()));
  state.counters["chars"] = static_cast<double>(chars);
}

// The input is built as an argument, before the timing loop starts, so generating it is not
// measured.
void BM_ReadText(benchmark::State& state) { read(state, makeText(), "report.txt"); }
void BM_ReadHtml(benchmark::State& state) { read(state, makeHtml(), "report.html"); }
void BM_ReadMarkdown(benchmark::State& state) { read(state, makeMarkdown(), "report.md"); }
void BM_ReadCsv(benchmark::State& state) { read(state, makeCsv(), "report.csv"); }

BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMarkdown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond);

}  // namespace
