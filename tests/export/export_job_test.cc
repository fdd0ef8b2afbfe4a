// anno-export's job code driven in-process: every host service call of an
// import and an export fails in turn, and the job then either writes an
// output without the redacted text or writes nothing and answers 1. Also
// the output file's replacement, the export model's runs and the renderers
// over them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "anno/engine.h"
#include "anno/engine_testing.h"
#include "export_job.h"
#include "export_model.h"
#include "render.h"
#include "util/testutil.h"

namespace {

namespace fs = std::filesystem;

using annoexport::ExportModel;
using annoexport::Format;
using annoexport::GlyphKind;
using annoexport::Glyphs;
using annoexport::JobOptions;
using annoexport::JobResult;
using annoexport::Look;
using annoexport::runJob;

// Two pages with an object and hidden text inside redacted words, adjacent
// redactions, comments, labels, properties and a stamp naming the words.
const char kDocument[] = R"({"sections": [
  {"type": 0, "items": ["Prepared by Ana Lind", {"object": "x.png"}, "qvist for the board.\n",
                        "Code: ", {"text": "Okafor", "hidden": true}, " end.\n"]},
  {"type": 0, "items": ["Signed: Marek Novak, 2024.\n"]}]})";
const char kAnnotations[] = R"([
  {"type": "hl-text", "style": "background-color: #ffe082", "range": {"acc": 0, "accend": 8},
   "label": "Lindqvist", "comment": "Ask Ana Lindqvist or Okafor, not Novak.",
   "properties": {"author": "Marek Novak"}},
  {"type": "redaction", "range": {"acc": 12, "accend": 21}, "comment": "Lindqvist"},
  {"type": "redaction", "range": {"acc": 21, "accend": 27}},
  {"type": "redaction", "range": {"acc": 48, "accend": 54}},
  {"type": "redaction", "range": {"acc": 0}, "compound": [
    {"acc": 68, "accend": 73}, {"acc": 73, "accend": 79}]},
  {"type": "sdef", "stamp": "seal", "file": "NovakSigned.png"},
  {"type": "stamp", "stamp": "seal", "label": "Okafor",
   "range": {"page": 1, "left": 10, "top": 10, "right": 90, "bottom": 40}}
])";
const char* const kSecrets[] = {"Lindqvist", "Okafor", "Marek", "Novak"};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class ExportJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineClearFaults();
    EngineResetMisuse();
    blocks_ = EngineLiveBlocks();
    locks_ = EngineHeldLocks();
    dir_ =
        fs::temp_directory_path() / ("anno_export_job_test." + std::to_string(::getpid()) + "." +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    document_ = (dir_ / "letter.json").string();
    annotations_ = (dir_ / "letter.annotations.json").string();
    std::ofstream(document_) << kDocument;
    std::ofstream(annotations_) << kAnnotations;
    output_ = (dir_ / "out.html").string();
    options_.format = Format::Html;
  }
  // Without faults, a job leaves no host block, lock or misuse behind.
  void TearDown() override {
    EngineClearFaults();
    fs::remove_all(dir_);
    if (!faultsInjected_) {
      EXPECT_EQ(locks_, EngineHeldLocks());
      EXPECT_EQ(blocks_, EngineLiveBlocks()) << "host blocks leaked";
      EXPECT_EQ(0u, EngineMisuseCount()) << EngineLastMisuse();
    }
  }

  JobResult run() { return runJob(document_, {annotations_}, output_, options_); }

  // The job's outcome is sound: an output without any secret, or none at
  // all and status 1. Nothing else is left in the folder.
  void expectSound(const JobResult& r, const std::string& what) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    if (r.status != 0) {
      EXPECT_EQ(1, r.status) << what;
      EXPECT_FALSE(fs::exists(output_)) << what << ": a refused export wrote its output";
      EXPECT_EQ(2u, names.size()) << what << ": stray files in the output folder";
      return;
    }
    ASSERT_TRUE(fs::exists(output_)) << what;
    EXPECT_EQ(3u, names.size()) << what << ": stray files in the output folder";
    std::string out = lower(readFile(output_));
    for (const char* secret : kSecrets)
      EXPECT_EQ(std::string::npos, out.find(lower(secret))) << what << " shows " << secret << "\n"
                                                            << out;
    fs::remove(output_);
  }

  fs::path dir_;
  std::string document_, annotations_, output_;
  JobOptions options_;
  uint64_t blocks_ = 0, locks_ = 0;
  // The module's own clean-up under faults is checked by its own tests.
  bool faultsInjected_ = false;
};

TEST_F(ExportJobTest, TheWholeExampleExportsWithoutItsSecrets) {
  for (Format f : {Format::Html, Format::Text, Format::Trace}) {
    options_.format = f;
    JobResult r = run();
    EXPECT_EQ(0, r.status) << r.messages;
    expectSound(r, "export");
  }
}

// One fault: the `nth` call of `service` (or allocation, reallocation).
void injectFault(const std::string& service, uint32_t nth) {
  EngineClearFaults();
  if (service == "SYSNativeAlloc")
    EngineFailAlloc(nth);
  else if (service == "SYSNativeReAlloc")
    EngineFailRealloc(nth);
  else
    EngineFailCall(service.c_str(), nth, 18);
}

TEST_F(ExportJobTest, EveryHostCallThatFailsLeavesASoundOutcome) {
  EngineResetCallCounts();
  ASSERT_EQ(0, run().status);
  fs::remove(output_);
  std::vector<std::pair<std::string, uint64_t>> calls;
  for (const std::string& s : anno_test::engineServices())
    calls.emplace_back(s, EngineCallCount(s.c_str()));
  faultsInjected_ = true;
  uint64_t fired = 0, refused = 0;
  for (const auto& [service, count] : calls) {
    for (uint64_t k = 1; k <= count; ++k) {
      injectFault(service, static_cast<uint32_t>(k));
      JobResult r = run();
      fired += EngineFaultsFired();
      EngineClearFaults();
      refused += r.status != 0;
      std::string what = service + " #" + std::to_string(k);
      expectSound(r, what);
      EngineResetMisuse();
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(fired, 0u);
  EXPECT_GT(refused, 0u);
}

TEST_F(ExportJobTest, AFailingWalkWritesNothing) {
  faultsInjected_ = true;
  // Every export read of the annotation list fails, after the import.
  EngineResetCallCounts();
  ASSERT_EQ(0, run().status);
  fs::remove(output_);
  for (const char* service : {"DAGetAnno", "SYSNativeLock", "CHGetChangeItem"}) {
    uint64_t all = EngineCallCount(service);
    // The job's steps before its walk, to count their own calls (--check
    // walks too, as its status is the export's).
    uint64_t doc = 0, record = 0;
    ASSERT_EQ(ENGINE_OK, EngineOpenFileAs(document_.c_str(), ENGINE_READ_AUTO, &doc));
    EngineResetCallCounts();
    ASSERT_EQ(ANERR_OK, ANInit(doc, nullptr, nullptr, 0));
    ASSERT_EQ(ANERR_OK, GetAnnoFromDoc(doc, &record));
    ASSERT_EQ(ANERR_OK, ANParseAnnos(doc, kAnnotations));
    uint64_t import = EngineCallCount(service);
    ANClearUserData(doc);
    ANDeInit(doc);
    EngineCloseDocument(doc);
    EngineResetCallCounts();
    ASSERT_LT(import, all) << service;
    injectFault(service, static_cast<uint32_t>(import + (all - import) / 2));
    JobResult r = run();
    EngineClearFaults();
    expectSound(r, std::string(service) + " during the walk");
  }
}

TEST_F(ExportJobTest, AnOutputThatCannotBeReplacedNamesItsCause) {
  fs::create_directories(output_);
  JobResult r = run();
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.messages.find(output_ + ": cannot write the file: "))
      << r.messages;
  EXPECT_TRUE(fs::is_directory(output_));
  fs::remove(output_);
  expectSound(r, "output on a folder");
  std::ofstream(output_) << "old";
  options_.format = Format::Text;
  r = run();
  EXPECT_EQ(0, r.status) << r.messages;
  EXPECT_NE("old", readFile(output_));
  expectSound(r, "output replaced");
}

// The glyphs against a plain list of them: random kinds and units, sections
// in order, and looks that hold for a while, so that runs are long and short;
// glyphs pushed one at a time and as runs, looked up by cursors from the
// first glyph and from one in the middle.
TEST(GlyphsTest, AnswerAsAListOfGlyphs) {
  struct Plain {
    GlyphKind kind;
    uint32_t section;
    uint16_t unit;
    Look look;
  };
  std::mt19937 rng(11);
  std::vector<Look> pool(4);
  pool[1].hilite = 0;
  pool[2].hilite = 0;
  pool[2].inSpan = true;
  pool[3].hilite = 2;
  pool[3].redacted = true;
  for (int round = 0; round < 200; ++round) {
    std::vector<Plain> plain;
    Glyphs glyphs;
    size_t n = rng() % 120;
    if (round % 2) glyphs.reserve(n);
    uint32_t section = rng() % 3;
    const Look* look = &pool[0];
    while (plain.size() < n) {
      if (rng() % 30 == 0) section += 1 + rng() % 2;
      if (rng() % 6 == 0) look = &pool[rng() % pool.size()];
      // Some glyphs one at a time, some as a run of one kind and look.
      const GlyphKind kind = static_cast<GlyphKind>(rng() % 5);
      std::vector<uint16_t> units(rng() % 3 == 0 ? std::min<size_t>(n - plain.size(), rng() % 9)
                                                 : 1);
      for (uint16_t& u : units) {
        u = static_cast<uint16_t>(rng());
        plain.push_back({kind, section, u, *look});
      }
      if (units.size() == 1 && rng() % 2 == 0)
        glyphs.push(kind, section, units[0], *look);
      else
        glyphs.pushRun(kind, section, units.data(), units.size(), *look);
    }
    ASSERT_EQ(n, glyphs.size());
    size_t lookChanges = 0, sectionChanges = 0;
    Glyphs::RunCursor cursor(glyphs);
    const size_t start = n == 0 ? 0 : rng() % n;
    Glyphs::RunCursor fromStart(glyphs, start);
    for (size_t i = 0; i < n; ++i) {
      const Plain& p = plain[i];
      EXPECT_EQ(p.kind, glyphs.kind(i));
      EXPECT_EQ(p.unit, glyphs.unit(i));
      EXPECT_EQ(p.kind == GlyphKind::Inserted || p.kind == GlyphKind::InsertMark,
                glyphs.inserted(i));
      EXPECT_EQ(p.look, cursor.lookAt(i)) << "glyph " << i;
      size_t run = cursor.runOf(i);
      EXPECT_TRUE(glyphs.runs()[run].first <= i && i < glyphs.runEnd(run)) << "glyph " << i;
      if (i >= start) {
        EXPECT_EQ(run, fromStart.runOf(i)) << "glyph " << i << " from " << start;
      }
      if (i > 0 && p.look != plain[i - 1].look) ++lookChanges;
      if (i > 0 && p.section != plain[i - 1].section) ++sectionChanges;
    }
    EXPECT_EQ(n == 0 ? 0 : lookChanges + 1, glyphs.runs().size());
    const auto& sections = glyphs.sectionRuns();
    ASSERT_EQ(n == 0 ? 0 : sectionChanges + 1, sections.size());
    for (size_t r = 0; r < sections.size(); ++r) {
      size_t end = r + 1 < sections.size() ? sections[r + 1].first : n;
      for (size_t i = sections[r].first; i < end; ++i)
        EXPECT_EQ(plain[i].section, sections[r].section) << "glyph " << i;
    }
  }
}

// A model made by hand, with what files rarely give: a highlight whose look
// changes inside it (a span starts), an insertion within it, a redacted
// glyph under it, and a second page. Each format splits its runs where the
// look or the kind of text changes, and the html panel's excerpt follows
// the highlight across its looks.
TEST(RenderTest, RunsSplitWhereTheLookOrTheKindChanges) {
  ExportModel model;
  model.sections.resize(2);
  model.sections[1].number = 1;
  model.sections[1].page = 1;
  model.highlights.push_back({4, {}});
  model.highlights.back().second.type = ANTYPE_HILITE;
  model.highlights.back().second.properties = {{"by", "me"}};
  model.scrubber.build();
  Look none, marked, spanned, redacted;
  marked.hilite = 4;
  marked.hasTextColor = true;
  marked.textColor = 0x0000FF;
  spanned = marked;
  spanned.inSpan = true;
  redacted = spanned;
  redacted.redacted = true;
  auto add = [&](const char* text, uint32_t section, const Look& look,
                 GlyphKind kind = GlyphKind::Char) {
    for (const char* c = text; *c != 0; ++c)
      model.glyphs.push(kind, section, static_cast<uint16_t>(*c), look);
  };
  add("Dear ", 0, none);
  add("Ana ", 0, marked);
  add("and", 0, spanned);
  add("i", 0, spanned, GlyphKind::Inserted);
  add(" Bo", 0, spanned);
  add("x", 0, redacted);
  add("!\n", 0, none);
  add("End\n", 1, none);

  std::ostringstream text;
  annoexport::renderText(model, text, false);
  EXPECT_EQ(
      "--- page 1 ---\nDear [[Ana ]][[and]][[{+i+}]][[ Bo]]\xE2\x96\x88!\n\n"
      "--- page 2 ---\nEnd\n\n--- notes ---\n  highlight 4: by=me\n",
      text.str());

  std::ostringstream json;
  annoexport::renderJson(model, json, "t");
  EXPECT_NE(std::string::npos,
            json.str().find(R"({"text": "Ana ", "annotations": [4]},)"
                            "\n      "
                            R"({"text": "and", "annotations": [4], "span": true},)"
                            "\n      "
                            R"({"text": "i", "annotations": [4], "inserted": true, "span": true},)"
                            "\n      "
                            R"({"text": " Bo", "annotations": [4], "span": true},)"
                            "\n      "
                            R"({"redacted": 1, "annotations": [4], "span": true},)"))
      << json.str();
  EXPECT_NE(std::string::npos, json.str().find(R"("runs": [)"
                                               "\n      "
                                               R"({"text": "End\u000A", "annotations": []}])"))
      << json.str();
  EXPECT_NE(std::string::npos, json.str().find(R"("style": {"color": "#ff0000"})")) << json.str();

  std::ostringstream html;
  annoexport::renderHtml(model, html, "t");
  EXPECT_NE(std::string::npos, html.str().find("<span class=\"excerpt\">\xE2\x80\x9C"
                                               "Ana andi Bo\xE2\x96\x88\xE2\x80\x9D"))
      << html.str();
  EXPECT_NE(std::string::npos, html.str().find("id=\"page-2\"")) << html.str();
}

// The characters outside redactions, as collected by a walk, against the
// redaction ranges themselves: for random redactions over a text of two
// pages, firstClearChar finds the first position no redaction covers.
TEST(ExportModelTest, FirstClearCharFindsWhatNoRedactionCovers) {
  const std::string text = "One line here\nand a second one\n\fPage two\nlast\n";
  std::mt19937 rng(5);
  for (int round = 0; round < 40; ++round) {
    uint64_t doc = 0;
    ASSERT_EQ(0u, EngineOpenText(text.data(), text.size(), &doc)) << EngineLastError();
    ASSERT_EQ(ANERR_OK, ANInit(doc, nullptr, nullptr, 0));
    std::vector<bool> covered(text.size());
    std::string json = "[";
    for (int k = 0, n = round == 0 ? 0 : 1 + static_cast<int>(rng() % 6); k < n; ++k) {
      size_t from = rng() % text.size(), to = from + 1 + rng() % 10;
      if (to > text.size()) to = text.size();
      for (size_t p = from; p < to; ++p) covered[p] = true;
      json += std::string(k ? "," : "") + R"({"type": "redaction", "range": {"acc": )" +
              std::to_string(from) + R"(, "accend": )" + std::to_string(to) + "}}";
    }
    json += "]";
    ASSERT_EQ(ANERR_OK, ANParseAnnos(doc, json.c_str())) << json;
    ExportModel model;
    ASSERT_EQ(0u, annoexport::collectExport(doc, model)) << json;
    ANClearUserData(doc);
    ANDeInit(doc);
    EngineCloseDocument(doc);
    for (size_t from = 0; from <= text.size(); ++from)
      for (size_t to = from; to <= text.size() + 1; ++to) {
        int64_t want = -1;
        for (size_t p = from; p < to && p < text.size() && want < 0; ++p)
          if (!covered[p]) want = static_cast<int64_t>(p);
        ASSERT_EQ(want, annoexport::firstClearChar(model, static_cast<int64_t>(from),
                                                   static_cast<int64_t>(to)))
            << json << " [" << from << ", " << to << ")";
      }
  }
}

}  // namespace
