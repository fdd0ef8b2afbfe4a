// The session of anno/export.h as a caller uses it: documents opened from
// bytes, imports and the diagnostics they give, searches, renders into a
// sink, and the refusals that keep redacted text out of every output.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "anno/engine_testing.h"
#include "anno/export.h"
#include "util/param_names.h"

namespace {

// Several tests count on this text: 5 to 8 is the first name, the telephone sign starts at UTF-16
// unit 53, and the whole is 71 units long.
const char kLetter[] =
    "Dear Ana Lindqvist,\n"
    "write to ana@example.org or call \xF0\x9F\x93\x9E 0171 555 0101.\n";

std::unique_ptr<anno::Session> openLetter(const char* name = "letter.txt") {
  anno::Diagnostic why;
  std::unique_ptr<anno::Session> session =
      anno::Session::openBytes(kLetter, name, anno::OpenOptions{}, why);
  // A null session is returned after the failure is recorded, so each test asserts on the result
  // before using it.
  EXPECT_NE(nullptr, session) << why.text();
  return session;
}

std::string render(anno::Session& session, anno::Format format, anno::Outcome* outcome = nullptr) {
  anno::RenderOptions options;
  options.format = format;
  std::string out;
  // The text is returned even when the render was refused; a caller that cares passes `outcome`
  // and looks at its ok.
  anno::Outcome o = session.renderToString(options, out);
  if (outcome != nullptr) *outcome = o;
  return out;
}

class SessionTest : public testing::Test {
 protected:
  // An armed allocation fault belongs to the engine, not to a session. Clearing it here keeps a
  // test that ends early from making the next one fail.
  void TearDown() override { EngineClearFaults(); }
};

TEST_F(SessionTest, OpenBytesNamesTheDocumentAndNumbersItsText) {
  std::unique_ptr<anno::Session> session = openLetter();
  ASSERT_NE(nullptr, session);
  EXPECT_EQ("letter.txt", session->name());
  const std::u16string& text = session->text();
  EXPECT_EQ(u"Dear Ana", text.substr(0, 8));
  // The telephone is astral: two UTF-16 units, one code point.
  const uint64_t phone = text.find(u"\U0001F4DE");
  // With the sign at unit 53, the unit after it is 55 but code point 54, as the two halves count
  // as one. Going back from 54 must give 55 again.
  uint64_t cp = 0, back = 0;
  ASSERT_TRUE(session->utf16ToCodePoint(phone + 2, cp));
  EXPECT_EQ(phone + 1, cp);
  ASSERT_TRUE(session->codePointToUtf16(cp, back));
  EXPECT_EQ(phone + 2, back);
  // Unit 54 is the second half of the pair and has no code point index of its own, so the
  // conversion refuses it and does not round.
  EXPECT_FALSE(session->utf16ToCodePoint(phone + 1, cp)) << "inside the surrogate pair";
  // A text never has more code points than UTF-16 units, so one more than its size in units is
  // past the end by either count.
  EXPECT_FALSE(session->codePointToUtf16(text.size() + 1, back));
}

TEST_F(SessionTest, AnEngineRefusalNamesTheFile) {
  anno::Diagnostic why;
  anno::OpenOptions options;
  // Asking for a reader that does not exist forces the refusal whatever the bytes are.
  options.format = "no-such-reader";
  EXPECT_EQ(nullptr, anno::Session::openBytes("x", "odd.bin", options, why));
  EXPECT_EQ(anno::Severity::Error, why.severity);
  EXPECT_NE(0u, why.code);
  // rfind with position 0 can match at the very start alone, so this tests for a prefix.
  EXPECT_EQ(0u, why.text().rfind("odd.bin: ", 0)) << why.text();
}

struct ImportCase {
  const char* name;
  const char* json;
  anno::ImportOptions options;
  // Expected both of the import's outcome and of exportable() after it.
  bool ok;
  // Counted from 0; -1 when the diagnostic is not about one element.
  int64_t element;  // of the first diagnostic
  // 0 when the diagnostic has no place in the text, and then the column is not checked either.
  uint32_t line;
  anno::Severity severity;
  // Null means that no diagnostic is expected at all, and the test then checks the count of
  // annotations instead.
  const char* says;  // in its text()
};

class SessionImportTest : public SessionTest, public testing::WithParamInterface<ImportCase> {};

TEST_P(SessionImportTest, GivesTheOutcomeAndWhereItsDiagnosticsPoint) {
  const ImportCase& c = GetParam();
  std::unique_ptr<anno::Session> session = openLetter();
  ASSERT_NE(nullptr, session);
  anno::Outcome outcome = session->importAnnotations("notes.json", c.json, c.options);
  EXPECT_EQ(c.ok, outcome.ok);
  // A failed import has to leave the session closed to export, or a document could go out without
  // a redaction that was asked for.
  EXPECT_EQ(c.ok, session->exportable());
  if (c.says == nullptr) {
    EXPECT_TRUE(outcome.diagnostics.empty());
    EXPECT_EQ(1u, outcome.annotations);
    return;
  }
  ASSERT_FALSE(outcome.diagnostics.empty());
  const anno::Diagnostic& d = outcome.diagnostics.front();
  EXPECT_EQ("notes.json", d.source);
  EXPECT_EQ(c.element, d.element);
  EXPECT_EQ(c.line, d.line);
  EXPECT_EQ(c.severity, d.severity);
  if (c.line != 0) {
    EXPECT_NE(0u, d.column);
  }
  EXPECT_NE(std::string::npos, d.text().find(c.says)) << d.text();
  EXPECT_EQ(0u, d.text().rfind("notes.json: ", 0)) << d.text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionImportTest,
    testing::Values(
        ImportCase{"Clean",
                   R"([{"type": "redaction", "range": {"acc": 5, "accend": 8}}])",
                   {},
                   true,
                   -1,
                   0,
                   anno::Severity::Error,
                   nullptr},
        ImportCase{"PositionPastTheEnd",
                   "[{\"type\": \"redaction\", \"range\": {\"acc\": 0, \"accend\": 4}},\n"
                   " {\"type\": \"redaction\", \"range\": {\"acc\": 2, \"accend\": 900}}]",
                   {},
                   false,
                   1,
                   2,
                   anno::Severity::Error,
                   "element 1"},
        ImportCase{"NotJson", "[{\"type\": \n", {}, false, -1, 2, anno::Severity::Error, "line 2"},
        ImportCase{"SummaryWithCheck",
                   R"([{"type": "redaction", "range": {"acc": 5, "accend": 8}}])",
                   anno::ImportOptions{anno::Unit::Utf16, false, false, true}, true, -1, 0,
                   anno::Severity::Notice, "1 element(s), 1 annotation(s) added"}),
    test_names::ByName());

TEST_F(SessionTest, SearchRedactsWhatItFindsInEveryFormat) {
  for (anno::Format format :
       {anno::Format::Text, anno::Format::Html, anno::Format::Json, anno::Format::Trace}) {
    // A fresh letter for each format: searching one session again would add to the redactions it
    // already has and break the counts of 2.
    std::unique_ptr<anno::Session> session = openLetter();
    ASSERT_NE(nullptr, session);
    anno::SearchOptions search;
    // The two searches find one place each, the mail address by its kind and the surname by its
    // pattern.
    search.searches = {{anno::SearchOptions::Kind::Detect, "email"},
                       {anno::SearchOptions::Kind::Redact, "Lindqvist"}};
    anno::Outcome found = session->search(search);
    ASSERT_TRUE(found.ok) << (found.diagnostics.empty() ? "" : found.diagnostics[0].text());
    EXPECT_EQ(2u, found.annotations);
    anno::Outcome rendered;
    std::string out = render(*session, format, &rendered);
    ASSERT_TRUE(rendered.ok);
    // Equal to the number of annotations found, so the Detect search made a redaction just as the
    // Redact one did.
    EXPECT_EQ(2u, session->redactionCount());
    // The trace is held only to the absence of the redacted words below; the other formats must
    // also still show the text beside them.
    if (format != anno::Format::Trace) {
      EXPECT_NE(std::string::npos, out.find("Dear Ana")) << out;
    }
    EXPECT_EQ(std::string::npos, out.find("ana@example.org"));
    EXPECT_EQ(std::string::npos, out.find("Lindqvist"));
  }
}

// A redacted word that is also one of the format's own words (the html
// page's style sheet says "and", the JSON's members "text") is no leak: it
// tells a reader nothing. Before, such a document could not be exported.
struct OwnWordCase {
  const char* name;
  anno::Format format;
  const char* word;
};

// Uses no engine faults, so it does without the clean-up of SessionTest.
class SessionOwnWordTest : public testing::TestWithParam<OwnWordCase> {};

TEST_P(SessionOwnWordTest, ARedactedWordTheFormatAlsoWritesIsNoLeak) {
  const OwnWordCase& c = GetParam();
  // "Alpha " is six characters long, so the word starts at 6. For "and" the redaction built below
  // runs from 6 to 9.
  const std::string document = std::string("Alpha ") + c.word + " Omega\n";
  anno::Diagnostic why;
  std::unique_ptr<anno::Session> session =
      anno::Session::openBytes(document, "words.txt", anno::OpenOptions{}, why);
  ASSERT_NE(nullptr, session) << why.text();
  const std::string json = std::string("[{\"type\": \"redaction\", \"range\": {\"acc\": 6, ") +
                           "\"accend\": " + std::to_string(6 + std::string(c.word).size()) + "}}]";
  ASSERT_TRUE(session->importAnnotations("words.json", json).ok);
  anno::Outcome rendered;
  std::string out = render(*session, c.format, &rendered);
  ASSERT_TRUE(rendered.ok) << (rendered.diagnostics.empty() ? "" : rendered.diagnostics[0].text());
  EXPECT_NE(std::string::npos, out.find("Omega"));
  // The bare word may well be in the output, as the format writes it itself. Together with "Alpha
  // " before it, it could come from the document alone.
  EXPECT_EQ(std::string::npos, out.find(std::string("Alpha ") + c.word));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SessionOwnWordTest,
    testing::Values(OwnWordCase{"html_style_sheet", anno::Format::Html, "and"},
                    OwnWordCase{"json_member", anno::Format::Json, "text"},
                    OwnWordCase{"json_value", anno::Format::Json, "redaction"}),
    [](const testing::TestParamInfo<OwnWordCase>& info) { return std::string(info.param.name); });

// A redaction that ends or starts inside a word, where the same words
// show elsewhere under a highlight that starts inside them: the output's
// tags, markers and JSON members cut the shown words there, which is no
// leak of the redacted part. Before, the check refused such documents
// ("fi<span ...>lter st</span>amp", a key "text" before a run "pa").
struct CutWordCase {
  const char* name;
  const char* document;
  // Start and end, the end not included, as in the JSON's acc and accend; the highlight is given
  // the same way.
  int redaction[2];
  int highlight[2];
  const char* gone;  // the redacted text, as the text format must not show it
};

class SessionCutWordTest : public testing::TestWithParam<CutWordCase> {};

TEST_P(SessionCutWordTest, EveryFormatExports) {
  const CutWordCase& c = GetParam();
  auto range = [](const int r[2]) {
    return "{\"acc\": " + std::to_string(r[0]) + ", \"accend\": " + std::to_string(r[1]) + "}";
  };
  const std::string json = "[{\"type\": \"redaction\", \"range\": " + range(c.redaction) +
                           "},\n {\"type\": \"hl-text\", \"range\": " + range(c.highlight) +
                           ", \"style\": \"background-color: yellow\"}]";
  // Redactions are never taken back here, so each format starts from a newly opened document.
  for (anno::Format format : {anno::Format::Text, anno::Format::Html, anno::Format::Json}) {
    anno::Diagnostic why;
    std::unique_ptr<anno::Session> session =
        anno::Session::openBytes(c.document, "cut.txt", anno::OpenOptions{}, why);
    ASSERT_NE(nullptr, session) << why.text();
    ASSERT_TRUE(session->importAnnotations("cut.json", json).ok);
    anno::Outcome rendered;
    std::string out = render(*session, format, &rendered);
    ASSERT_TRUE(rendered.ok) << static_cast<int>(format) << ": "
                             << (rendered.diagnostics.empty() ? ""
                                                              : rendered.diagnostics[0].text());
    // Html and JSON may split a text with tags or members, so not finding the words there would
    // prove little; for them the test rests on the render being accepted.
    if (format == anno::Format::Text) {
      EXPECT_EQ(std::string::npos, out.find(c.gone)) << out;
    }
  }
}

// In the first document the redaction 6 to 16 takes "lter stamp" out of the first "filter stamp",
// and the highlight 23 to 30 covers "lter st" in the second. In the other, 4 to 11 takes "text pa"
// and the highlight 28 to 30 is the "pa" of the second "page". The same words thus stay visible
// once, and the search for `gone` relies on a highlight edge cutting them there. A new case needs
// such an edge too.
INSTANTIATE_TEST_SUITE_P(Documents, SessionCutWordTest,
                         testing::Values(CutWordCase{"redaction_starts_inside_a_word",
                                                     "one filter stamp two filter stamp\n",
                                                     {6, 16},
                                                     {23, 30},
                                                     "lter stamp"},
                                         CutWordCase{"redaction_ends_inside_a_word",
                                                     "see text page one, and text page two\n",
                                                     {4, 11},
                                                     {28, 30},
                                                     "text pa"}),
                         [](const testing::TestParamInfo<CutWordCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(SessionTest, FindAnnotationsWritesTheHitsWithoutImportingThem) {
  std::unique_ptr<anno::Session> session = openLetter();
  ASSERT_NE(nullptr, session);
  anno::SearchOptions search;
  search.searches = {{anno::SearchOptions::Kind::Highlight, "Ana"}};
  // The pattern is in the letter once with a capital and once in small letters, inside the mail
  // address. Without this there would be one hit and no "2 of 2".
  search.ignoreCase = true;
  std::string json;
  anno::Diagnostic why;
  ASSERT_TRUE(session->findAnnotations(search, json, why)) << why.text();
  EXPECT_NE(std::string::npos, json.find("\"hl-text\""));
  EXPECT_NE(std::string::npos, json.find("\"hit\": \"2 of 2\"")) << json;
  // The hits are handed over as JSON and the session itself is left unchanged.
  EXPECT_EQ(0u, session->annotationCount());
}

TEST_F(SessionTest, ABadPatternIsRefusedBeforeAnySearchRuns) {
  anno::SearchOptions search;
  // The parenthesis is never closed, so this is no valid regular expression.
  search.searches = {{anno::SearchOptions::Kind::Redact, "Zo(e"}};
  std::string error;
  // The check needs no session, so a caller can report a bad pattern before opening a document.
  EXPECT_FALSE(anno::checkSearches(search, error));
  EXPECT_NE(std::string::npos, error.find("'Zo(e'")) << error;
  std::unique_ptr<anno::Session> session = openLetter();
  ASSERT_NE(nullptr, session);
  EXPECT_FALSE(session->search(search).ok);
  // A failed search bars the export just as a failed import does, since a redaction it should have
  // made is lacking.
  EXPECT_FALSE(session->exportable());
}

TEST_F(SessionTest, TheSinkGetsTheOutputOnceAndMayRefuseIt) {
  std::unique_ptr<anno::Session> session = openLetter();
  ASSERT_NE(nullptr, session);
  anno::RenderOptions options;
  std::vector<std::string> got;
  anno::Outcome outcome = session->render(options, [&](std::string_view data, std::string&) {
    // Copied into a string, because the view need not stay valid after the sink returns.
    got.emplace_back(data);
    return true;
  });
  EXPECT_TRUE(outcome.ok);
  // One call with the whole output, so a sink never holds a part of a document whose render is
  // refused later.
  ASSERT_EQ(1u, got.size());
  // The options were left as they are by default, so this also pins text as the default format,
  // and a second render of the same session as equal to the first.
  EXPECT_EQ(render(*session, anno::Format::Text), got[0]);
  EXPECT_NE(std::string::npos, got[0].find(kLetter));
  outcome = session->render(options, [](std::string_view, std::string& error) {
    error = "out.txt: the disk is full";
    return false;
  });
  EXPECT_FALSE(outcome.ok);
  // The sink's own message is the one diagnostic, passed on word for word without the document's
  // name in front.
  ASSERT_EQ(1u, outcome.diagnostics.size());
  EXPECT_EQ("out.txt: the disk is full", outcome.diagnostics[0].text());
}

TEST_F(SessionTest, ARedactionInDoubtRefusesEveryRenderAndHandsNothingOver) {
  std::unique_ptr<anno::Session> session = openLetter();
  ASSERT_NE(nullptr, session);
  anno::ImportOptions keepGoing;
  // Set to show its limit: the import below must fail all the same.
  keepGoing.keepGoing = true;
  // A warning in a text with redactions: --keep-going does not cover it.
  anno::Outcome imported = session->importAnnotations(
      "notes.json", R"([{"type": "redaction", "range": {"acc": 5, "accend": 8}, "compund": []}])",
      keepGoing);
  // The redaction itself is well formed. The member "compund" is unknown and gives a warning, and
  // in a file with redactions that could mean that part of one was lost.
  EXPECT_FALSE(imported.ok);
  EXPECT_FALSE(session->exportable());
  ASSERT_FALSE(imported.diagnostics.empty());
  EXPECT_EQ(anno::Severity::Warning, imported.diagnostics[1].severity);
  EXPECT_EQ("notes.json: warnings in a file with redactions", imported.diagnostics.back().text());
  anno::RenderOptions options;
  bool called = false;
  anno::Outcome outcome = session->render(options, [&](std::string_view, std::string&) {
    called = true;
    return true;
  });
  EXPECT_FALSE(outcome.ok);
  // Looking at the outcome is not enough: a sink called before the refusal would already have the
  // text.
  EXPECT_FALSE(called);
  ASSERT_FALSE(outcome.diagnostics.empty());
  // The last diagnostic names the document, while those of the import name the annotation file.
  EXPECT_EQ("letter.txt: nothing is written", outcome.diagnostics.back().text());
}

TEST_F(SessionTest, RunningOutOfMemoryIsARefusalNeverAnException) {
  // Each allocation of the engine's host blocks in turn fails, until a
  // render runs without a fault; none may throw or hand redacted text over.
  for (uint32_t nth = 1; nth < 400; ++nth) {
    std::unique_ptr<anno::Session> session = openLetter();
    ASSERT_NE(nullptr, session);
    ASSERT_TRUE(
        session
            ->importAnnotations("notes.json",
                                R"([{"type": "redaction", "range": {"acc": 5, "accend": 8}}])")
            .ok);
    // Armed after the open and the import, so that the count starts with the render and those two
    // steps cannot fail from it.
    EngineFailAlloc(nth);
    anno::RenderOptions options;
    options.format = anno::Format::Html;
    std::string out;
    anno::Outcome outcome = session->renderToString(options, out);
    // Read before the faults are cleared, so that clearing cannot disturb the answer.
    const bool fired = EngineFaultsFired() != 0;
    EngineClearFaults();
    // The render made fewer than nth allocations, so each of them has had its turn at failing.
    // This last one must succeed.
    if (!fired) {
      EXPECT_TRUE(outcome.ok);
      return;
    }
    // A render may also get over a failed allocation and succeed; its output is then allowed, and
    // the next check still applies to it.
    if (!outcome.ok) {
      EXPECT_EQ("", out) << "a refusal hands nothing over";
    }
    // The redaction covers the first name alone and the surname stays visible, so the search is
    // for the two together.
    EXPECT_EQ(std::string::npos, out.find("Ana Lindqvist"));
  }
  ADD_FAILURE() << "every render met a fault";
}

}  // namespace
