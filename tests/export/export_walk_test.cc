// The export model as the walk by runs fills it, against the per-position
// walk it replaced (util/export_reference.h): randomized documents (items,
// objects, hidden text, breaks, second numberings, several sections, and
// plain texts of long lines) with randomized annotation sets (every list
// type, overlapping and touching, inserted texts, redactions that cut
// surrogate pairs), exported with and without hidden text, compared glyph
// by glyph with their looks and sections, with the characters left clear,
// the redacted stretches and what the scrub removes, the objects' names,
// the line starts and the trace's reporting positions.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "export_model.h"
#include "store/store_list_support.h"
#include "util/export_reference.h"
#include "util/param_names.h"
#include "util/testutil.h"
#include "util/walk_documents.h"

namespace {

using annoexport::ExportModel;
using annoexport::Glyphs;

// What the trace line of a reporting position starts with.
std::string tracePrefix(const ANNOPOS& p, uint32_t flags) {
  char b[64];
  if (p.charId == ANPOS_NONE)
    std::snprintf(b, sizeof b, "%08X:-", p.itemId);
  else
    std::snprintf(b, sizeof b, "%08X:%08X", p.itemId, p.charId);
  std::string line = b;
  if (p.kind == ANPOS_INSERTED) line += "+" + std::to_string(p.textIndex);
  std::snprintf(b, sizeof b, " flags=0x%02X", flags);
  return line + b;
}

// The document's own text as UTF-8, every item's units in order, for the
// scrub of both models.
std::string documentText(uint64_t doc) {
  std::vector<uint16_t> units;
  uint32_t sections = 0;
  EngineSectionCount(doc, &sections);
  for (uint32_t s = 0; s < sections; ++s) {
    uint32_t type = 0, items = 0, chars = 0;
    EngineSectionInfo(doc, s, &type, &items, &chars);
    for (uint32_t i = 0; i < items; ++i) {
      ENGINEITEM item;
      if (EngineGetItem(doc, (s << 16) | i, &item) == ENGINE_OK && item.text != nullptr)
        units.insert(units.end(), item.text, item.text + item.chars);
    }
  }
  return annoexport::utf8(units.data(), units.size());
}

void expectSameModels(uint64_t doc, bool showHidden) {
  SCOPED_TRACE(showHidden ? "hidden text shown" : "hidden text left out");
  export_reference::Reference reference(doc, showHidden);
  const uint32_t want = reference.collect();
  ExportModel model;
  ASSERT_EQ(want, annoexport::collectExport(doc, model, showHidden));
  if (want != 0) return;
  const ExportModel& ref = reference.model;
  const Glyphs& a = ref.glyphs;
  const Glyphs& b = model.glyphs;
  ASSERT_EQ(a.size(), b.size());
  Glyphs::RunCursor lookA(a), lookB(b);
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a.unit(i), b.unit(i)) << "glyph " << i;
    ASSERT_EQ(a.kind(i), b.kind(i)) << "glyph " << i;
    ASSERT_EQ(lookA.lookAt(i), lookB.lookAt(i)) << "glyph " << i;
  }
  // Runs are the longest stretches of one look either way.
  ASSERT_EQ(a.runs().size(), b.runs().size());
  for (size_t r = 0; r < a.runs().size(); ++r) EXPECT_EQ(a.runs()[r].first, b.runs()[r].first);
  ASSERT_EQ(a.sectionRuns().size(), b.sectionRuns().size());
  for (size_t r = 0; r < a.sectionRuns().size(); ++r) {
    EXPECT_EQ(a.sectionRuns()[r].first, b.sectionRuns()[r].first);
    EXPECT_EQ(a.sectionRuns()[r].section, b.sectionRuns()[r].section);
  }
  EXPECT_EQ(ref.clearChars, model.clearChars);
  EXPECT_EQ(ref.redactedStretches, model.redactedStretches);
  EXPECT_EQ(ref.objectNames, model.objectNames);
  ASSERT_EQ(ref.lineStarts.size(), model.lineStarts.size());
  for (size_t l = 0; l < ref.lineStarts.size(); ++l)
    EXPECT_EQ(ref.lineStarts[l].glyph, model.lineStarts[l].glyph);
  std::vector<std::string> texts = ref.redactedStretches;
  texts.push_back(documentText(doc));
  for (const std::string& text : texts)
    EXPECT_EQ(ref.scrubber.scrub(text), model.scrubber.scrub(text)) << text;
  ASSERT_EQ(reference.reported.size(), model.trace.size());
  for (size_t k = 0; k < model.trace.size(); ++k) {
    const export_reference::Reported& r = reference.reported[k];
    const std::string line = annoexport::traceLine(model, model.trace[k]);
    EXPECT_EQ(tracePrefix(r.pos, r.flags), line.substr(0, tracePrefix(r.pos, r.flags).size()));
    const bool hilite = (r.flags & ANTRACK_HILITE) != 0 && line.find("hilite=end") == line.npos;
    EXPECT_EQ(r.redacted && hilite, line.find(" redaction") != line.npos) << line;
  }
}

// Plain text of 2 to 12 lines of up to 200 units each, so that runs are
// long: letters, pairs, characters a reader does not see, escapes.
std::string randomLines(std::mt19937& rng) {
  static const char* const kUnits[] = {"a", "b",  " ",       "\xF0\x9D\x84\x9E", "\xE2\x80\x8B",
                                       "&", "\r", "\xC3\xA9"};
  std::string out;
  for (int line = 0, lines = 2 + static_cast<int>(rng() % 11); line < lines; ++line) {
    for (int k = 0, n = static_cast<int>(rng() % 200); k < n; ++k) out += kUnits[rng() % 8];
    out += "\n";
  }
  return out;
}

// Redactions of 1 to 8 places at random places, pairs cut included.
void addRedactions(uint64_t doc, std::mt19937& rng, const std::vector<ANNOPOS>& places, int count,
                   uint32_t firstId) {
  for (int k = 0; k < count; ++k) {
    const size_t i = rng() % places.size();
    const size_t j = std::min(places.size() - 1, i + 1 + rng() % 8);
    AN(clear_test::addHilite(doc, places[i], places[j], firstId + static_cast<uint32_t>(k),
                             ANDISPLAY_REDACTION));
  }
}

class ExportWalkTest : public anno_test::AnnoTest,
                       public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ExportWalkTest, RunsFillTheModelAsThePerPositionWalkDoes) {
  std::mt19937 rng(GetParam());
  for (int round = 0; round < store_test::randomSteps(12); ++round) {
    const bool text = round % 3 == 2;
    const std::string input = text ? randomLines(rng) : walk_documents::randomDocument(rng);
    SCOPED_TRACE(input);
    const uint64_t doc = text ? openText(input) : openFixture(input);
    const std::vector<ANNOPOS> places = walk_documents::placesOf(doc);
    ASSERT_FALSE(places.empty());
    expectSameModels(doc, false);  // nothing to track yet
    walk_documents::annotate(doc, rng, places, 1 + static_cast<int>(rng() % 24));
    addRedactions(doc, rng, places, static_cast<int>(rng() % 6), 1000);
    expectSameModels(doc, false);
    expectSameModels(doc, true);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ExportWalkTest,
                         ::testing::ValuesIn(store_test::randomSeeds({1, 2, 3, 4, 5, 6, 7, 8})),
                         test_names::BySeed());

}  // namespace
