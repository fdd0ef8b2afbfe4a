// What the benchmarks share: a fixed-seed random source, generated plain
// text, a document opened in the reference engine with its annotation
// record (closed again by the destructor), the chunker position of every
// character; the public records the benchmarks add are built by
// tests/util/record_builders.h.
#ifndef ANNO_BENCH_BENCH_UTIL_H
#define ANNO_BENCH_BENCH_UTIL_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "anno/anno.h"
#include "anno/engine.h"
#include "anno/nuk/json.h"
#include "util/record_builders.h"

namespace anno_bench {

// SplitMix64: the same sequence on every platform and standard library, so
// that every run measures the same documents and annotations.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform enough in [0, bound) for bound > 0.
  uint32_t below(uint32_t bound) { return static_cast<uint32_t>((next() >> 32) % bound); }

 private:
  uint64_t state_;
};

// About `bytes` bytes of ASCII prose in lines of 30 to 90 characters, each
// ending in '\n'. The engine makes one text item of every line.
inline std::string makeText(size_t bytes, uint64_t seed) {
  static const char* const kWords[] = {
      "annotation", "export",   "filter",  "the",  "of",      "document", "highlight", "section",
      "a",          "position", "page",    "and",  "chunker", "text",     "value",     "inserted",
      "style",      "to",       "comment", "area", "record",  "in",       "border",    "stamp"};
  constexpr uint32_t kWordCount = sizeof kWords / sizeof kWords[0];
  Random rng(seed);
  std::string out;
  out.reserve(bytes + 128);
  while (out.size() < bytes) {
    const size_t lineLength = 30 + rng.below(61);
    size_t line = 0;
    while (line < lineLength) {
      const std::string word = kWords[rng.below(kWordCount)];
      if (line > 0) {
        out += ' ';
        ++line;
      }
      out += word;
      line += word.size();
    }
    out += '\n';
  }
  return out;
}

// A document of the reference engine with ANInit done. ok() is false when
// either step failed (error() says why); the destructor de-initialises and
// closes whatever was opened.
class BenchDoc {
 public:
  explicit BenchDoc(const std::string& utf8, HighlightStyleTable* shared = nullptr) {
    if (EngineOpenText(utf8.data(), utf8.size(), &doc_) != ENGINE_OK) {
      error_ = std::string("EngineOpenText: ") + EngineLastError();
      doc_ = 0;
      return;
    }
    if (ANInit(doc_, shared, nullptr, 0) != ANERR_OK) {
      error_ = "ANInit failed";
      return;
    }
    initialised_ = true;
  }
  BenchDoc(const BenchDoc&) = delete;
  BenchDoc& operator=(const BenchDoc&) = delete;
  ~BenchDoc() {
    if (initialised_) ANDeInit(doc_);
    if (doc_ != 0) EngineCloseDocument(doc_);
  }

  bool ok() const { return initialised_; }
  const std::string& error() const { return error_; }
  uint64_t handle() const { return doc_; }

  // Empties the annotation state: ANDeInit then ANInit, as a host does
  // between two exports of the same document.
  bool reinit() {
    ANDeInit(doc_);
    initialised_ = ANInit(doc_, nullptr, nullptr, 0) == ANERR_OK;
    return initialised_;
  }

 private:
  uint64_t doc_ = 0;
  bool initialised_ = false;
  std::string error_;
};

// One character of the document: its chunker position and the last
// character id of its item (a range that stays inside one item ends at or
// before it).
struct CharPlace {
  ANNOPOS pos;
  uint32_t lastCharId;
};

// The chunker position of every character of the document's text items,
// in document order (index = document character position for plain text).
inline std::vector<CharPlace> charPlaces(uint64_t doc) {
  std::vector<CharPlace> out;
  uint32_t sections = 0;
  if (EngineSectionCount(doc, &sections) != ENGINE_OK) return out;
  for (uint32_t s = 0; s < sections; ++s) {
    uint32_t type = 0, items = 0, chars = 0;
    if (EngineSectionInfo(doc, s, &type, &items, &chars) != ENGINE_OK) continue;
    for (uint32_t i = 0; i < items; ++i) {
      ENGINEITEM item{};
      if (EngineGetItem(doc, (s << 16) | i, &item) != ENGINE_OK) continue;
      if (item.type != 7 || item.chars == 0) continue;
      const uint32_t first = item.value[0];
      const uint32_t last = first + item.chars - 1;
      for (uint32_t k = 0; k < item.chars; ++k)
        out.push_back(CharPlace{ANNOPOS{item.itemId, first + k, 0, 0}, last});
    }
  }
  return out;
}

// Adds highlights through ANAddAnno; on a failure the benchmark is skipped
// with its code and the answer is false.
inline bool addAll(benchmark::State& state, uint64_t doc,
                   const std::vector<ANNOLISTRECORD>& records) {
  for (const ANNOLISTRECORD& r : records) {
    const uint32_t rc = ANAddAnno(doc, ANTYPE_HILITE, &r);
    if (rc != ANERR_OK) {
      state.SkipWithError(("ANAddAnno failed with code " + std::to_string(rc)).c_str());
      return false;
    }
  }
  return true;
}

// One export walk from the first item as a whole to the end, as the
// reference filter does it. Returns the positions visited; *checksum folds
// in what the walk saw so that nothing can be left out.
inline uint64_t exportWalk(uint64_t doc, uint64_t* checksum) {
  ANNOTRACK track{};
  ANNOTEXTTRACK text{};
  ANNOPOS pos{0, ANPOS_NONE, 0, 0};
  ANNOPOS next{};
  const uint32_t tracking = ANStartAnnoTrack(doc, &pos, &track);
  ANStartAnnoTextTrack(doc, &text);
  uint64_t visited = 0;
  uint64_t sum = 0;
  for (;;) {
    ++visited;
    if (tracking != 0) {
      const uint32_t flags = ANTrackAnno(doc, &pos, &track);
      if ((flags & ANTRACK_HILITE) != 0) sum += track.hilite + track.textColor;
    }
    if (ANIsAnnoTextPos(&pos) != 0) {
      uint16_t ch = 0;
      if (ANGetAnnoText(doc, &text, &pos, &ch) == 5) sum += ch;
    }
    if (ANNextPos(doc, &pos, &next, 0) != ANERR_OK) break;
    pos = next;
  }
  ANEndAnnoTextTrack(doc, &text);
  ANEndAnnoTrack(doc, &track);
  *checksum = sum;
  return visited;
}

// JSON elements as an annotation file: an array, one element a line.
inline std::string jsonArray(const std::vector<std::string>& elements) {
  std::string out = "[\n";
  for (size_t i = 0; i < elements.size(); ++i) {
    out += elements[i];
    out += i + 1 < elements.size() ? ",\n" : "\n";
  }
  out += "]\n";
  return out;
}

// Takes every event of the JSON reader and only counts it, so that a
// parse can be timed without the work of a real handler.
class EmptyHandler : public nuk::NKJSON {
 public:
  NKJSON* create_substream() override { return this; }
  void release_substream(NKJSON&) override {}
  void start_object(const char*, bool) override { ++events; }
  void object_value(const char*, const char*, int) override { ++events; }
  void object_value(const char*, const unsigned short*, int) override { ++events; }
  void object_value(const char*, const nuk::WString&) override { ++events; }
  void object_value(const char*, int) override { ++events; }
  void object_value(const char*, long long) override { ++events; }
  void object_value(const char*, double) override { ++events; }
  void object_value(const char*, bool) override { ++events; }
  void object_value(const char*, const nuk::AbstractObject&) override { ++events; }
  void object_value(const char*) override { ++events; }
  void end_object() override {}
  void start_array(const char*, bool) override { ++events; }
  void array_value(const char*, int) override { ++events; }
  void array_value(const unsigned short*, int) override { ++events; }
  void array_value(const nuk::WString&) override { ++events; }
  void array_value(int) override { ++events; }
  void array_value(long long) override { ++events; }
  void array_value(double) override { ++events; }
  void array_value(bool) override { ++events; }
  void array_value(const nuk::AbstractObject&) override { ++events; }
  void array_value() override { ++events; }
  void end_array() override {}

  uint64_t events = 0;
};

}  // namespace anno_bench

#endif  // ANNO_BENCH_BENCH_UTIL_H
