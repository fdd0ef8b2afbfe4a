// Golden outputs of what the annotation format cannot carry: spans and
// inserted text, added through the module's API to documents opened by a
// session, with highlights and redactions imported beside them. Every
// format's bytes, and what the session said, must be what
// tests/data/export-golden/session/ keeps (ANNO_GOLDEN_WRITE=1 rewrites
// them after a deliberate change; review the diff).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anno/anno.h"
#include "anno/document_source.h"
#include "anno/export.h"
#include "util/param_names.h"
#include "util/record_builders.h"

namespace {

// One annotation the format cannot carry, between document positions.
struct Added {
  enum Kind { Span, Insert } kind;
  uint32_t from, to;  // Insert: at `from`
  // Read for an Insert alone: the Span cases pass an empty string and openCase skips it.
  std::u16string text;
};

struct GoldenCase {
  // Names the test, the document that openCase opens and the golden files, so a renamed case needs
  // its files renamed or written again.
  const char* name;
  const char* document;  // bytes; a fixture when it starts with '{'
  std::vector<Added> added;
  const char* annotations;  // imported after them, or null
};

// The module's position of document position `at` (a character of a text item).
bool positionOf(anno::DocumentSource& source, uint32_t at, ANNOPOS& pos) {
  // Looks through the items of each section in turn for the text item whose range covers `at`. An
  // object or a break has no match, so the caller gets false and `pos` stays as it was.
  uint32_t sections = 0;
  if (source.sectionCount(&sections) != 0) return false;
  for (uint32_t s = 0; s < sections; ++s) {
    uint32_t type, items, chars;
    if (source.sectionInfo(s, &type, &items, &chars) != 0) return false;
    for (uint32_t i = 0; i < items; ++i) {
      anno::DocumentSource::Item item;
      // The shift binds tighter than the or: the section goes in the high 16 bits and the item's
      // index in the low ones, so item 3 of section 1 is 0x10003.
      if (source.getItem(s << 16 | i, &item) != 0) return false;
      // The range is half open: an item with firstPos 6 and 5 characters covers 6 to 10, and 11
      // belongs to what follows it.
      if (item.type == 7 && at >= item.firstPos && at < item.firstPos + item.chars) {
        pos = ANNOPOS{item.itemId, item.value[0] + (at - item.firstPos), 0, 0};
        return true;
      }
    }
  }
  return false;
}

std::string kept(const std::string& name) {
  // A file that cannot be opened reads as an empty string, so a missing golden file shows up as a
  // failed comparison. Binary mode keeps line ends as they are on disk.
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where a highlight and a span change at one position, the trace's user
// value is the highlight's, an address that differs from run to run: it
// is masked.
std::string masked(std::string trace) {
  const std::string key = " user=0x";
  // The key itself is left in place by the replacement, so the next search has to start one past
  // it or it would find the same one for good.
  for (size_t at = trace.find(key); at != std::string::npos; at = trace.find(key, at + 1)) {
    size_t end = trace.find(' ', at + key.size());
    // Values of up to 8 digits are the same in each run and stay readable; a longer one, such as
    // 0x7f0012345678 with 12 digits, becomes 0xADDRESS.
    if (end - at - key.size() > 8) trace.replace(at + key.size(), end - at - key.size(), "ADDRESS");
  }
  return trace;
}

class SessionGoldenTest : public testing::TestWithParam<GoldenCase> {};

// A session on the case's document with its annotations, and what the
// import said.
std::unique_ptr<anno::Session> openCase(const GoldenCase& c, std::string& said) {
  const std::string name = std::string(c.name) + (c.document[0] == '{' ? ".json" : ".txt");
  anno::Diagnostic why;
  std::unique_ptr<anno::Session> session =
      anno::Session::openBytes(c.document, name, anno::OpenOptions{}, why);
  // ASSERT_NE needs a function that returns void, so this one records the failure, returns null
  // and leaves it to the test to stop.
  EXPECT_NE(nullptr, session) << why.text();
  if (session == nullptr) return nullptr;
  const uint64_t doc = session->source().handle();
  // Spans and insertions share one run of ids: in a case that adds an insertion and then a span
  // they get 100 and 101.
  uint32_t id = 100;
  for (const Added& a : c.added) {
    ANNOPOS from{}, to{};
    EXPECT_TRUE(positionOf(session->source(), a.from, from)) << a.from;
    uint32_t rc;
    if (a.kind == Added::Span) {
      EXPECT_TRUE(positionOf(session->source(), a.to, to)) << a.to;
      const ANNOSPAN48 record = record_builders::span(id++, from, to, 7);
      rc = ANAddAnno(doc, ANTYPE_SPAN, &record);
    } else {
      // The record gets a pointer to the case's own string, which outlives the call, and c_str()
      // ends it with a zero unit.
      const ANNOINSERTTEXT48 record = record_builders::insertText(
          id++, from, reinterpret_cast<const uint16_t*>(a.text.c_str()));
      rc = ANAddAnno(doc, ANTYPE_INSERTTEXT, &record);
    }
    EXPECT_EQ(ANERR_OK, rc);
  }
  said.clear();
  if (c.annotations != nullptr) {
    anno::Outcome imported = session->importAnnotations("notes.json", c.annotations);
    // The import's ok is not checked here; what it said goes into the .messages file, so a change
    // in it fails there.
    for (const anno::Diagnostic& d : imported.diagnostics) said += d.text() + "\n";
  }
  return session;
}

TEST_P(SessionGoldenTest, EveryFormatIsWhatIsKept) {
  const GoldenCase& c = GetParam();
  const std::string folder = std::string(ANNO_SOURCE_DIR) + "/tests/data/export-golden/session/";
  const char* rewrite = std::getenv("ANNO_GOLDEN_WRITE");
  const bool write = rewrite != nullptr && std::string(rewrite) == "1";
  std::string said;
  // Each format gets a session of its own, so no render can depend on what an earlier one left
  // behind.
  for (const char* format : {"text", "html", "json", "trace"}) {
    std::string imported;
    std::unique_ptr<anno::Session> session = openCase(c, imported);
    ASSERT_NE(nullptr, session);
    // True on the first pass at most, since each pass adds its format's line below. The import's
    // messages are thus kept once, not four times.
    if (said.empty()) said = imported;
    anno::RenderOptions options;
    ASSERT_TRUE(anno::formatFromName(format, options.format));
    std::string out;
    anno::Outcome rendered = session->renderToString(options, out);
    if (options.format == anno::Format::Trace) out = masked(out);
    // A refusal is a result like another: it is written down and compared, and does not stop the
    // test.
    said += std::string(format) + ": " + (rendered.ok ? "ok" : "refused") + "\n";
    for (const anno::Diagnostic& d : rendered.diagnostics) said += d.text() + "\n";
    const std::string file = folder + c.name + "." + format;
    if (write) {
      std::filesystem::create_directories(folder);
      std::ofstream(file, std::ios::binary) << out;
    } else {
      EXPECT_EQ(kept(file), out) << file;
    }
  }
  const std::string file = folder + c.name + ".messages";
  if (write)
    std::ofstream(file, std::ios::binary) << said;
  else
    EXPECT_EQ(kept(file), said) << file;
}

// In UTF-16 units the second line starts at 24, the emoji takes 28 and 29, and the name after
// "met" starts at 35. The ranges of the cases below are counted this way.
const char kLines[] =
    "Alpha beta gamma delta.\n"
    "Zo\xC3\xAB \xF0\x9F\x98\x80 met Ana Lindqvist on Monday.\n";

const char kFixture[] =
    R"({"sections": [{"items": ["Hello ", {"object": "logo.png"},
        {"text": "secret draft", "hidden": true}, " world and more text here.\n"]},
        {"items": ["Second page with words.\n"]}]})";

// The ranges are chosen to collide. In the first case the highlight 0 to 10 and the span 6 to 16
// share "beta" and neither contains the other, while 17 to 22 redacts "delta". In the second, the
// insertion at 40 lies within the redaction 35 to 44. In the third, the insertion at 8 is inside
// both the bold 0 to 16 and the span 2 to 12. Changing kLines or kFixture moves these places.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionGoldenTest,
    testing::Values(GoldenCase{"SpanAcrossAHighlight",
                               kLines,
                               {{Added::Span, 6, 16, u""}},
                               R"([{"type": "hl-text", "style": "background-color: yellow",
                        "range": {"acc": 0, "accend": 10}},
                       {"type": "redaction", "range": {"acc": 17, "accend": 22}}])"},
                    GoldenCase{"InsertedTextBesideARedaction",
                               kLines,
                               {{Added::Insert, 6, 6, u"[note] "},
                                {Added::Insert, 40, 40, u"\U0001F600 added"}},
                               R"([{"type": "redaction", "range": {"acc": 35, "accend": 44}},
                       {"type": "hl-text", "style": "color: red", "range": {"acc": 24, "accend": 30},
                        "label": "Z\u00f6e"}])"},
                    GoldenCase{"InsertedTextInsideAHighlight",
                               kLines,
                               {{Added::Insert, 8, 8, u"INSERTED"}, {Added::Span, 2, 12, u""}},
                               R"([{"type": "hl-text", "style": "font-weight: bold",
                        "range": {"acc": 0, "accend": 16}, "comment": "over the insertion"}])"},
                    GoldenCase{"FixtureWithHiddenTextAndSpans",
                               kFixture,
                               {{Added::Span, 0, 4, u""},
                                {Added::Insert, 20, 20, u"++"},
                                {Added::Span, 22, 30, u""}},
                               R"([{"type": "redaction", "range": {"acc": 25, "accend": 30}},
                       {"type": "hl-text", "style": "background-color: #c8e6c9",
                        "range": {"acc": 46, "accend": 52}}])"}),
    test_names::ByName());

}  // namespace
