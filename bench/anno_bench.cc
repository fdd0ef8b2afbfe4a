// anno_bench: the benchmark suite of the module at real sizes, on
// generated documents and annotation files (fixed seeds, so every run
// measures the same inputs).
//
//   BM_WalkBare/P             stepping P positions with ANNextChunkerPos only
//   BM_WalkTracked/P/M        the export loop over P positions, M annotations
//   BM_WalkInserted/P/K       the export loop with K inserted texts
//   BM_ReadText/P             reading the P units of the document's text
//   BM_RunWalkBare/P          the walk by runs (ANNextRun) over P units
//   BM_RunWalkTracked/P/M     the same with the M annotations of BM_WalkTracked
//   BM_ParseRaw/E             nuk::JSONReader over E elements, empty handler
//   BM_Import[Shuffled|Reversed]/E   ANParseAnnos into a fresh document
//   BM_AddAnno[Reversed|Shuffled]/M  ANAddAnno of M highlights
//   BM_ClearUserData/M        ANClearUserData after importing M elements
//   BM_MapPosition/P          ANMapPosition over a document of P characters
//   BM_Export/FORMAT/M        the anno-export exporter in process, 3 MB text
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "anno/engine_testing.h"
#include "anno/nuk/json.h"
#include "bench_util.h"
#include "export_loop.h"
#include "export_model.h"
#include "render.h"

namespace {

using anno_bench::BenchDoc;
using anno_bench::CharPlace;
using anno_bench::EmptyHandler;
using anno_bench::jsonArray;
using anno_bench::Random;

constexpr size_t kMillion = 1000 * 1000;
// The document of the add, import and clear benchmarks: room for 100,000
// annotations ten characters apart.
constexpr size_t kListChars = kMillion;
constexpr size_t kExportChars = 3 * 1024 * 1024;
constexpr uint32_t kStyles = 8;

// Generated prose of about `chars` characters, one text per size.
const std::string& textOf(size_t chars) {
  static std::map<size_t, std::string> texts;
  auto it = texts.find(chars);
  if (it == texts.end()) it = texts.emplace(chars, anno_bench::makeText(chars, chars)).first;
  return it->second;
}

// One document with the annotations a benchmark wants, kept between the
// calls Google Benchmark makes of the same benchmark (and reused, emptied,
// by the next one on the same text): building a document of ten million
// characters costs more than most measurements.
struct Prepared {
  size_t chars = 0;
  std::string key;  // what was added to it
  std::unique_ptr<BenchDoc> doc;
  std::vector<CharPlace> places;
};

// Fills a fresh annotation state; false with a message on failure.
using Annotator = std::function<bool(Prepared&, std::string*)>;

// The document of `chars` characters annotated by `annotate` under `key`;
// null after skipping the benchmark with the reason.
Prepared* prepare(benchmark::State& state, size_t chars, const std::string& key,
                  const Annotator& annotate) {
  static Prepared cached;
  if (cached.doc && cached.chars == chars && cached.key == key) return &cached;
  if (!cached.doc || cached.chars != chars) {
    cached.doc.reset();  // one large document at a time
    cached.doc.reset(new BenchDoc(textOf(chars)));
    cached.chars = chars;
    cached.places.clear();
    if (cached.doc->ok()) cached.places = anno_bench::charPlaces(cached.doc->handle());
  } else if (!cached.doc->reinit()) {
    cached.doc.reset();
  }
  cached.key.clear();
  std::string error;
  if (!cached.doc || !cached.doc->ok()) {
    error = cached.doc ? cached.doc->error() : "ANInit failed";
  } else if (cached.places.empty()) {
    error = "the document has no text items";
  } else if (!annotate(cached, &error)) {
    error = "preparing: " + error;
  }
  if (!error.empty()) {
    cached.doc.reset();
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  cached.key = key;
  return &cached;
}

bool noAnnotations(Prepared&, std::string*) { return true; }

bool added(uint32_t rc, const char* what, std::string* error) {
  if (rc == ANERR_OK) return true;
  *error = std::string(what) + " failed with code " + std::to_string(rc);
  return false;
}

// The place of the kth of `count` things spread evenly, `half` steps of a
// half place later.
const CharPlace& spread(const Prepared& p, uint32_t k, uint32_t count, bool half = false) {
  const size_t n = p.places.size();
  return p.places[(static_cast<size_t>(k) * 2 + (half ? 1 : 0)) * n / (2 * size_t{count})];
}

// The end of a range of 1 to `longest` characters from `at`, inside its item.
ANNOPOS rangeEnd(const CharPlace& at, Random& rng, uint32_t longest) {
  ANNOPOS end = at.pos;
  const uint32_t room = at.lastCharId - at.pos.charId;  // keeps the line break out
  end.charId += room == 0 ? 0 : 1 + rng.below(room < longest ? room : longest);
  return end;
}

bool addStyles(uint64_t doc, std::string* error) {
  for (uint32_t s = 0; s < kStyles; ++s) {
    const VTRANNOHILITESTYLE81 style =
        record_builders::style(s + 1, 0x1 | 0x2 | 0x4, 0x000000FFu << (8 * (s % 3)),
                               0x00FFFF00u >> (s % 2), (s % 4) + 1, 0xFFFF);
    if (!added(ANAddHiliteStyle(doc, &style), "ANAddHiliteStyle", error)) return false;
  }
  return true;
}

// ---- Walks ------------------------------------------------------------------

// What a walk visited, folded so that nothing can be left out.
struct WalkSum {
  uint64_t positions = 0;
  uint64_t checksum = 0;
};

int sumStep(const AnExportStep* step, void* context) {
  WalkSum* sum = static_cast<WalkSum*>(context);
  sum->positions += step->length;
  if ((step->flags & ANTRACK_HILITE) != 0) sum->checksum += step->track->hilite;
  if (step->text != nullptr) sum->checksum += step->text[0];
  if (step->inserted != 0) sum->checksum += step->insertChar + step->insertResult;
  return 0;
}

void runExportWalk(benchmark::State& state, const Prepared& p) {
  WalkSum sum;
  for (auto _ : state) {
    sum = WalkSum{};
    const uint32_t rc = anExportWalk(p.doc->handle(), sumStep, &sum);
    if (rc != 0) {
      state.SkipWithError(("the export walk failed with code " + std::to_string(rc)).c_str());
      return;
    }
    benchmark::DoNotOptimize(sum.checksum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(sum.positions) * state.iterations());
  state.counters["positions"] = static_cast<double>(sum.positions);
}

void BM_WalkBare(benchmark::State& state) {
  Prepared* p = prepare(state, static_cast<size_t>(state.range(0)), "none", noAnnotations);
  if (p == nullptr) return;
  const uint64_t doc = p->doc->handle();
  uint64_t positions = 0;
  for (auto _ : state) {
    positions = 0;
    ANNOPOS pos{0, ANPOS_NONE, 0, 0};
    ANNOPOS next{};
    do {
      ++positions;
    } while (ANNextChunkerPos(doc, &pos, &next, 0) == ANERR_OK && (pos = next, true));
    benchmark::DoNotOptimize(pos);
  }
  state.SetItemsProcessed(static_cast<int64_t>(positions) * state.iterations());
  state.counters["positions"] = static_cast<double>(positions);
}

// The walk by runs (ANNextRun) over the whole document, with tracking when
// the document has annotations: the loop a filter runs, its text taken as
// the spans the runs hand over. False when a call failed.
bool walkByRuns(uint64_t doc, WalkSum* sum) {
  ANNOTRACK track;
  ANNOTEXTTRACK text;
  ANNORUN run{};
  run.size = ANNORUN_SIZE_V1;
  run.pos = ANNOPOS{0, ANPOS_NONE, 0, 0};
  const uint32_t tracking = ANStartAnnoTrack(doc, &run.pos, &track);
  if (ANStartAnnoTextTrack(doc, &text) != ANERR_OK) return false;
  bool ok = true;
  for (;;) {
    if (ANNextRun(doc, &run, tracking != 0 ? &track : nullptr, &text, 0) != ANERR_OK) {
      ok = false;
      break;
    }
    sum->positions += run.length;
    if ((run.trackFlags & ANTRACK_HILITE) != 0) sum->checksum += track.hilite;
    if (run.text != nullptr) sum->checksum += run.text[0];
    sum->checksum += run.insertChar;
    if (run.step != ANERR_OK) {
      ok = run.step == ANERR_NOTFOUND;
      break;
    }
    run.pos = run.next;
  }
  ANEndAnnoTextTrack(doc, &text);
  return ok;
}

// Engine calls of every service since the last reset.
uint64_t engineCalls() {
  uint64_t calls = 0;
  for (uint32_t i = 0; const char* name = EngineServiceName(i); ++i) calls += EngineCallCount(name);
  return calls;
}

// The walk by runs per iteration; one more, counted, gives the engine
// calls per position.
void runRunWalk(benchmark::State& state, const Prepared& p) {
  const uint64_t doc = p.doc->handle();
  WalkSum sum;
  for (auto _ : state) {
    sum = WalkSum{};
    if (!walkByRuns(doc, &sum)) {
      state.SkipWithError("the walk by runs failed");
      return;
    }
    benchmark::DoNotOptimize(sum.checksum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(sum.positions) * state.iterations());
  state.counters["positions"] = static_cast<double>(sum.positions);
  EngineResetCallCounts();
  WalkSum counted;
  walkByRuns(doc, &counted);
  state.counters["calls_per_pos"] =
      static_cast<double>(engineCalls()) / static_cast<double>(counted.positions);
}

// What the walk by runs is measured against: reading every UTF-16 unit of
// the document once from the engine's own copy (EngineGetItem, outside the
// timing), summed.
void BM_ReadText(benchmark::State& state) {
  Prepared* p = prepare(state, static_cast<size_t>(state.range(0)), "none", noAnnotations);
  if (p == nullptr) return;
  const uint64_t doc = p->doc->handle();
  std::vector<std::pair<const uint16_t*, uint32_t>> spans;
  uint64_t units = 0;
  uint32_t sections = 0;
  EngineSectionCount(doc, &sections);
  for (uint32_t s = 0; s < sections; ++s) {
    uint32_t type = 0, items = 0, chars = 0;
    EngineSectionInfo(doc, s, &type, &items, &chars);
    for (uint32_t i = 0; i < items; ++i) {
      ENGINEITEM it;
      if (EngineGetItem(doc, (s << 16) | i, &it) != ENGINE_OK || it.text == nullptr) continue;
      spans.emplace_back(it.text, it.chars);
      units += it.chars;
    }
  }
  for (auto _ : state) {
    uint64_t sum = 0;
    for (const auto& [text, n] : spans)
      for (uint32_t i = 0; i < n; ++i) sum += text[i];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(units) * state.iterations());
}

void BM_RunWalkBare(benchmark::State& state) {
  Prepared* p = prepare(state, static_cast<size_t>(state.range(0)), "none", noAnnotations);
  if (p != nullptr) runRunWalk(state, *p);
}

// M annotations spread evenly, in document order, in rounds of ten: five
// highlights (the second also overlapping the first), two spans, a point
// value, an inserted text or a mark, and a point value of the second kind.
bool addMixed(Prepared& p, uint32_t count, std::string* error) {
  const uint64_t doc = p.doc->handle();
  if (!addStyles(doc, error)) return false;
  Random rng(42);
  static const uint16_t kNote[] = {'[', '*', ']', 0};
  for (uint32_t k = 0; k < count; ++k) {
    const CharPlace& at = spread(p, k, count);
    const uint32_t id = k + 1;
    uint32_t rc = ANERR_OK;
    switch (k % 10) {
      case 0:
      case 2:
      case 3:
      case 4: {
        const uint32_t display = k % 4 == 0 ? (ANDISPLAY_STYLE | (1 + k / 4 % kStyles)) : 0xA1u;
        const ANNOLISTRECORD r =
            record_builders::hilite(id, at.pos, rangeEnd(at, rng, 24), nullptr, display);
        rc = ANAddAnno(doc, ANTYPE_HILITE, &r);
        break;
      }
      case 1: {  // at the place of the round's first, so that the two overlap
        const CharPlace& first = spread(p, k - 1, count);
        const ANNOLISTRECORD r = record_builders::hilite(
            id, first.pos, rangeEnd(first, rng, 24), nullptr, ANDISPLAY_STYLE | (1 + k % kStyles));
        rc = ANAddAnno(doc, ANTYPE_HILITE, &r);
        break;
      }
      case 5:
      case 6: {
        const ANNOSPAN48 r = record_builders::span(id, at.pos, rangeEnd(at, rng, 40), id);
        rc = ANAddAnno(doc, ANTYPE_SPAN, &r);
        break;
      }
      case 7:
      case 9: {
        const ANNOPOINTVALUE64 r = record_builders::pointValue64(id, at.pos, k);
        rc = ANAddAnno(doc, k % 10 == 7 ? ANTYPE_POINTVALUE : ANTYPE_POINTVALUE2, &r);
        break;
      }
      case 8:
        if (k % 20 == 8) {
          const ANNOINSERTTEXT48 r = record_builders::insertText(id, at.pos, kNote);
          rc = ANAddAnno(doc, ANTYPE_INSERTTEXT, &r);
        } else {
          const ANNOPOSITION32 r = record_builders::position32(id, at.pos);
          rc = ANAddAnno(doc, ANTYPE_INSERTMARK, &r);
        }
        break;
    }
    if (!added(rc, "ANAddAnno", error)) return false;
  }
  return true;
}

void BM_WalkTracked(benchmark::State& state) {
  const uint32_t count = static_cast<uint32_t>(state.range(1));
  Prepared* p =
      prepare(state, static_cast<size_t>(state.range(0)), "mixed " + std::to_string(count),
              [count](Prepared& q, std::string* e) { return addMixed(q, count, e); });
  if (p != nullptr) runExportWalk(state, *p);
}

void BM_RunWalkTracked(benchmark::State& state) {
  const uint32_t count = static_cast<uint32_t>(state.range(1));
  Prepared* p =
      prepare(state, static_cast<size_t>(state.range(0)), "mixed " + std::to_string(count),
              [count](Prepared& q, std::string* e) { return addMixed(q, count, e); });
  if (p != nullptr) runRunWalk(state, *p);
}

void BM_WalkInserted(benchmark::State& state) {
  const uint32_t count = static_cast<uint32_t>(state.range(1));
  auto insert = [count](Prepared& q, std::string* error) {
    static const uint16_t kNote[] = {'[', '*', ']', 0};
    for (uint32_t k = 0; k < count; ++k) {
      const ANNOINSERTTEXT48 r =
          record_builders::insertText(k + 1, spread(q, k, count, true).pos, kNote);
      if (!added(ANAddAnno(q.doc->handle(), ANTYPE_INSERTTEXT, &r), "ANAddAnno", error))
        return false;
    }
    return true;
  };
  Prepared* p = prepare(state, static_cast<size_t>(state.range(0)),
                        "inserted " + std::to_string(count), insert);
  if (p != nullptr) runExportWalk(state, *p);
}

// ---- Adding, importing, clearing ---------------------------------------------

enum class Order { InOrder, Reversed, Shuffled };

// Empties the annotation state (ANDeInit, ANInit) outside the timing;
// false after skipping the benchmark when that fails.
bool emptiedUntimed(benchmark::State& state, Prepared& p) {
  state.PauseTiming();
  const bool fresh = p.doc->reinit();
  state.ResumeTiming();
  if (fresh) return true;
  state.SkipWithError("ANInit failed");
  p.doc.reset();
  return false;
}

template <typename T>
void reorder(std::vector<T>& items, Order order) {
  if (order == Order::Reversed) std::reverse(items.begin(), items.end());
  if (order != Order::Shuffled) return;
  Random rng(99);
  for (size_t i = items.size(); i > 1; --i)
    std::swap(items[i - 1], items[rng.below(static_cast<uint32_t>(i))]);
}

// Adds the highlights to an empty list once per iteration; emptying it
// again (ANDeInit, ANInit) is not timed.
void addHilites(benchmark::State& state, Order order) {
  Prepared* p = prepare(state, kListChars, "none", noAnnotations);
  if (p == nullptr) return;
  const uint32_t count = static_cast<uint32_t>(state.range(0));
  Random rng(7);
  std::vector<ANNOLISTRECORD> records;
  records.reserve(count);
  for (uint32_t k = 0; k < count; ++k) {
    const CharPlace& at = spread(*p, k, count);
    records.push_back(record_builders::hilite(k + 1, at.pos, rangeEnd(at, rng, 16)));
  }
  reorder(records, order);
  const uint64_t doc = p->doc->handle();
  for (auto _ : state) {
    for (const ANNOLISTRECORD& r : records) {
      const uint32_t rc = ANAddAnno(doc, ANTYPE_HILITE, &r);
      if (rc != ANERR_OK) {
        state.SkipWithError(("ANAddAnno failed with code " + std::to_string(rc)).c_str());
        return;
      }
    }
    if (!emptiedUntimed(state, *p)) return;
  }
  state.SetItemsProcessed(static_cast<int64_t>(count) * state.iterations());
}

void BM_AddAnno(benchmark::State& state) { addHilites(state, Order::InOrder); }
void BM_AddAnnoReversed(benchmark::State& state) { addHilites(state, Order::Reversed); }
void BM_AddAnnoShuffled(benchmark::State& state) { addHilites(state, Order::Shuffled); }

// An annotation file of `count` "hl-text" elements of 1 to 20 characters
// spread evenly over `chars` characters, in the given order, with a few
// dozen CSS styles repeated (as files of search hits have them), and
// `redactions` redactions between them.
std::string annotationFile(uint32_t count, uint32_t redactions, size_t chars, Order order) {
  static const char* const kBackgrounds[] = {"yellow", "#C0FFEE", "rgb(255, 200, 0)", "lightblue",
                                             "rgba(0, 128, 0, 0.5)"};
  static const char* const kAttributes[] = {"font-weight: bold", "font-style: italic",
                                            "text-decoration: underline",
                                            "text-decoration: line-through"};
  Random rng(5);
  std::vector<std::string> elements;
  elements.reserve(count + redactions);
  char buf[320];
  for (uint32_t k = 0; k < count; ++k) {
    const size_t acc = static_cast<size_t>(k) * chars / count;
    std::snprintf(buf, sizeof buf,
                  "{\"type\": \"hl-text\", \"range\": {\"acc\": %zu, \"accend\": %zu}, "
                  "\"style\": \"color: #%06X; background-color: %s; %s\"}",
                  acc, acc + 1 + rng.below(20), 0x111111u * (k % 3), kBackgrounds[k % 5],
                  kAttributes[k / 5 % 4]);
    elements.push_back(buf);
  }
  for (uint32_t k = 0; k < redactions; ++k) {
    const size_t acc = (static_cast<size_t>(k) * 2 + 1) * chars / (2 * size_t{redactions});
    std::snprintf(buf, sizeof buf,
                  "{\"type\": \"redaction\", \"range\": {\"acc\": %zu, \"accend\": %zu}}", acc,
                  acc + 1 + rng.below(10));
    elements.push_back(buf);
  }
  reorder(elements, order);
  return jsonArray(elements);
}

// Imports `json` and checks that every one of `expected` elements was
// taken; false with a message otherwise.
bool importChecked(uint64_t doc, const std::string& json, uint32_t expected, std::string* error) {
  ANNOPARSEREPORT report{};
  report.size = ANNOPARSEREPORT_SIZE_V1;
  const uint32_t rc = ANParseAnnosWithReport(doc, json.data(), json.size(), &report);
  if (rc == ANERR_OK && report.annotationsAdded == expected) return true;
  *error = "import: code " + std::to_string(rc) + ", " + std::to_string(report.annotationsAdded) +
           " of " + std::to_string(expected) + " added: " + report.message;
  return false;
}

void BM_ParseRaw(benchmark::State& state) {
  const uint32_t count = static_cast<uint32_t>(state.range(0));
  const std::string json = annotationFile(count, 0, kListChars, Order::InOrder);
  uint64_t events = 0;
  for (auto _ : state) {
    nuk::DataBufferInputStream stream(json.data(), json.size());
    nuk::JSONReader reader;
    reader.setInputStream(&stream);
    EmptyHandler handler;
    reader.parse(handler);
    events = handler.events;
    benchmark::DoNotOptimize(events);
  }
  state.SetItemsProcessed(static_cast<int64_t>(count) * state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(json.size()) * state.iterations());
  state.counters["events"] = static_cast<double>(events);
}

// One import into an empty annotation state per iteration; emptying it
// again is not timed. The imported user-data blocks are left to the
// process end: freeing them is ANClearUserData's work, measured on its own.
void import(benchmark::State& state, Order order) {
  Prepared* p = prepare(state, kListChars, "none", noAnnotations);
  if (p == nullptr) return;
  const uint32_t count = static_cast<uint32_t>(state.range(0));
  const std::string json = annotationFile(count, 0, p->places.size(), order);
  for (auto _ : state) {
    std::string error;
    if (!importChecked(p->doc->handle(), json, count, &error)) {
      state.SkipWithError(error.c_str());
      p->doc.reset();
      return;
    }
    if (!emptiedUntimed(state, *p)) return;
  }
  state.SetItemsProcessed(static_cast<int64_t>(count) * state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(json.size()) * state.iterations());
}

void BM_Import(benchmark::State& state) { import(state, Order::InOrder); }
void BM_ImportShuffled(benchmark::State& state) { import(state, Order::Shuffled); }
void BM_ImportReversed(benchmark::State& state) { import(state, Order::Reversed); }

// ANClearUserData after an in-order import of M elements (not timed).
void BM_ClearUserData(benchmark::State& state) {
  Prepared* p = prepare(state, kListChars, "none", noAnnotations);
  if (p == nullptr) return;
  const uint32_t count = static_cast<uint32_t>(state.range(0));
  const std::string json = annotationFile(count, 0, p->places.size(), Order::InOrder);
  for (auto _ : state) {
    state.PauseTiming();
    std::string error;
    const bool ready = p->doc->reinit() && importChecked(p->doc->handle(), json, count, &error);
    state.ResumeTiming();
    if (!ready) {
      state.SkipWithError(error.empty() ? "ANInit failed" : error.c_str());
      p->doc.reset();
      return;
    }
    const uint32_t rc = ANClearUserData(p->doc->handle());
    if (rc != ANERR_OK) {
      state.SkipWithError(("ANClearUserData failed with code " + std::to_string(rc)).c_str());
      return;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(count) * state.iterations());
  p->key.clear();  // what is left in it is not "none"
}

// One ANMapPosition call (character position to chunker position) per
// iteration, over 4,096 fixed random offsets of the whole document.
void BM_MapPosition(benchmark::State& state) {
  constexpr size_t kOffsets = 4096;  // a power of two
  Prepared* p = prepare(state, static_cast<size_t>(state.range(0)), "none", noAnnotations);
  if (p == nullptr) return;
  Random rng(9);
  std::vector<uint32_t> offsets(kOffsets);
  for (uint32_t& o : offsets) o = rng.below(static_cast<uint32_t>(p->places.size()));
  ANNOMAPPOS rec = record_builders::toChunker(0);
  size_t i = 0;
  for (auto _ : state) {
    rec.charPos = offsets[i];
    const uint32_t rc = ANMapPosition(p->doc->handle(), &rec);
    if (rc != ANERR_OK) {
      state.SkipWithError(("ANMapPosition failed with code " + std::to_string(rc)).c_str());
      return;
    }
    benchmark::DoNotOptimize(rec.pos);
    i = (i + 1) & (kOffsets - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

// ---- The exporter ---------------------------------------------------------------

// Counts what is written and keeps none of it.
class CountingBuffer : public std::streambuf {
 public:
  uint64_t bytes = 0;

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) ++bytes;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += static_cast<uint64_t>(n);
    return n;
  }
};

// collectExport and one renderer per iteration over the 3 MB text with M
// highlights and M/20 redactions, imported once beforehand.
void exportDocument(benchmark::State& state, bool html) {
  const uint32_t count = static_cast<uint32_t>(state.range(0));
  auto annotate = [count](Prepared& q, std::string* error) {
    if (count == 0) return true;
    const std::string json = annotationFile(count, count / 20, q.places.size(), Order::InOrder);
    return importChecked(q.doc->handle(), json, count + count / 20, error);
  };
  Prepared* p = prepare(state, kExportChars, "export " + std::to_string(count), annotate);
  if (p == nullptr) return;
  uint64_t written = 0;
  for (auto _ : state) {
    annoexport::ExportModel model;
    const uint32_t rc = annoexport::collectExport(p->doc->handle(), model);
    if (rc != 0) {
      state.SkipWithError(("collectExport failed with code " + std::to_string(rc)).c_str());
      return;
    }
    CountingBuffer buffer;
    std::ostream out(&buffer);
    if (html)
      annoexport::renderHtml(model, out, "bench");
    else
      annoexport::renderText(model, out, false);
    written = buffer.bytes;
  }
  state.SetItemsProcessed(static_cast<int64_t>(p->places.size()) * state.iterations());
  state.counters["bytes_out"] = static_cast<double>(written);
}

// ---- Registration ---------------------------------------------------------------

void registerAll() {
  using benchmark::RegisterBenchmark;
  const int64_t p = static_cast<int64_t>(kMillion);
  for (int64_t n : {100 * 1000, 1000 * 1000, 10 * 1000 * 1000})
    RegisterBenchmark("BM_WalkBare", BM_WalkBare)->Arg(n)->Unit(benchmark::kMillisecond);
  for (int64_t m : {100, 1000, 10000, 100000})
    RegisterBenchmark("BM_WalkTracked", BM_WalkTracked)
        ->Args({p, m})
        ->Unit(benchmark::kMillisecond);
  for (int64_t n : {1000 * 1000, 10 * 1000 * 1000}) {
    RegisterBenchmark("BM_ReadText", BM_ReadText)->Arg(n)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("BM_RunWalkBare", BM_RunWalkBare)->Arg(n)->Unit(benchmark::kMillisecond);
  }
  for (int64_t m : {100, 1000, 10000, 100000})
    RegisterBenchmark("BM_RunWalkTracked", BM_RunWalkTracked)
        ->Args({p, m})
        ->Unit(benchmark::kMillisecond);
  for (int64_t k : {10, 100, 1000, 10000, 100000})
    RegisterBenchmark("BM_WalkInserted", BM_WalkInserted)
        ->Args({p, k})
        ->Unit(benchmark::kMillisecond);
  for (int64_t e : {1000, 10000, 100000})
    RegisterBenchmark("BM_ParseRaw", BM_ParseRaw)->Arg(e)->Unit(benchmark::kMillisecond);
  for (int64_t e : {1000, 10000, 100000})
    RegisterBenchmark("BM_Import", BM_Import)->Arg(e)->Unit(benchmark::kMillisecond);
  for (int64_t e : {1000, 10000, 100000}) {
    RegisterBenchmark("BM_ImportShuffled", BM_ImportShuffled)
        ->Arg(e)
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark("BM_ImportReversed", BM_ImportReversed)
        ->Arg(e)
        ->Unit(benchmark::kMillisecond);
  }
  for (int64_t m : {1000, 10000, 100000})
    RegisterBenchmark("BM_AddAnno", BM_AddAnno)->Arg(m)->Unit(benchmark::kMillisecond);
  for (int64_t m : {1000, 10000, 100000}) {
    RegisterBenchmark("BM_AddAnnoReversed", BM_AddAnnoReversed)
        ->Arg(m)
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark("BM_AddAnnoShuffled", BM_AddAnnoShuffled)
        ->Arg(m)
        ->Unit(benchmark::kMillisecond);
  }
  for (int64_t m : {1000, 10000, 100000})
    RegisterBenchmark("BM_ClearUserData", BM_ClearUserData)->Arg(m)->Unit(benchmark::kMillisecond);
  for (int64_t n : {100 * 1000, 1000 * 1000, 10 * 1000 * 1000})
    RegisterBenchmark("BM_MapPosition", BM_MapPosition)->Arg(n);
  for (int64_t m : {0, 1000, 2000, 20000, 100000}) {
    RegisterBenchmark("BM_Export/html", [](benchmark::State& s) { exportDocument(s, true); })
        ->Arg(m)
        ->Unit(benchmark::kMillisecond);
  }
  for (int64_t m : {0, 1000, 2000, 20000, 100000}) {
    RegisterBenchmark("BM_Export/text", [](benchmark::State& s) { exportDocument(s, false); })
        ->Arg(m)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
