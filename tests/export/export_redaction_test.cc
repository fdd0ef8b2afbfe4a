// Redacted text in the free texts of an export (comments, labels,
// properties, the search options' own annotations), one row a case, each
// row exported in every format and the output read as a reader reads it:
// neighbouring redactions, hidden and invisible characters between them,
// short and unspaced secrets, look-alikes, reversed text, echoed search
// patterns; and what the scrub must leave alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_reader_support.h"
#include "util/param_names.h"

namespace {

using export_test::Format;
using export_test::SearchOptions;

// The JSON range of the first `word` in `text`, in UTF-16 units.
std::string span(const std::string& text, const std::string& word) {
  // Only the first occurrence is measured. A missing word is reported with EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  size_t at = text.find(word);
  EXPECT_NE(std::string::npos, at) << word;
  // The search works in UTF-8 bytes but ranges count UTF-16 units, so the prefix and the word are
  // each converted and measured. In the DotlessILookAlike row the name fills bytes 6 to 17 but
  // units 6 to 15, as each dotless i takes two bytes and one unit.
  auto units = [](const std::string& s) { return icu::UnicodeString::fromUTF8(s).length(); };
  int32_t from = units(text.substr(0, at)), to = from + units(word);
  return R"({"acc": )" + std::to_string(from) + R"(, "accend": )" + std::to_string(to) + "}";
}

// Takes a finished JSON object, either from span or written by hand where a row gives its offsets
// directly.
std::string redact(const std::string& range) {
  return R"({"type": "redaction", "range": )" + range + "}";
}

// A highlight of the document's first three characters with free text.
std::string note(const std::string& comment, const std::string& label = "") {
  return R"({"type": "hl-text", "style": "color: red", "range": {"acc": 0, "accend": 3})" +
         std::string(comment.empty() ? "" : R"(, "comment": ")" + comment + "\"") +
         (label.empty() ? "" : R"(, "label": ")" + label + "\"") + "}";
}

std::string list(const std::vector<std::string>& elements) {
  std::string out = "[";
  for (const std::string& e : elements) out += (out.size() > 1 ? ",\n" : "") + e;
  return out + "]";
}

struct RedactionRow {
  std::string name;
  std::string document;     // plain text, or a fixture
  // Empty means no annotation file is written at all, which differs from a file holding "[]".
  std::string annotations;  // the annotation file, or none
  SearchOptions search;
  // Compared through readerView and also reversed, so another case, a look-alike or a backwards
  // spelling counts as shown.
  std::vector<std::string> secrets;  // never read in any output
  // Searched byte for byte in the decoded output, so case and spacing must match exactly.
  std::vector<std::string> kept;     // as written in the html, text and json outputs
};

// Okafor takes units 5 to 11 and Lindqvist 11 to 20, so the two redactions share an edge with no
// clear character between them.
const char kTouching[] = "Ref: OkaforLindqvist-2024\n";
// Serves only to compute offsets; the row's fixture holds the same characters split into items.
// Hidden text still counts, which puts Lindqvist at 13 to 22.
const char kHiddenBetween[] = "Ref: OkaforXXLindqvist-2024\n";  // XX hidden
// The seven memos match the total in the kept "3 of 7", while 3 and 7 are also digits of the
// spaced number that must disappear. A scrub that replaced every digit of that number on its own
// would spoil the counter.
const char kCounters[] =
    "memo one memo two memo three memo four memo five memo six memo seven\n"
    "Card 3 7 8 2 8 2 2 4 6 3 1 0 0 0 5 ends\n";

// "Grade Q", an invisible character, "Z only": a reader sees "QZ".
RedactionRow joinedAcross(const std::string& name, const std::string& invisible) {
  // Q lies at 6 to 7 and Z at 8 to 9, with the invisible unit at 7 left unredacted. The note
  // spells "QZ" without that character, so a scrub that compares it with the raw document text, or
  // with each redaction alone, would miss it.
  std::string text = "Grade Q" + invisible + "Z only\n";
  return {name, text,   list({redact(span(text, "Q")), redact(span(text, "Z")), note("QZ grade")}),
          {},   {"QZ"}, {}};
}

// In the rows with an echoed pattern the secret is the pattern's own text: "L[i]ndqvist" finds
// Lindqvist but does not contain it, so removing the matched word alone leaves the pattern
// readable. ControlsInFreeText lists no secrets and nothing kept; only the firstControl check
// tests it.
std::vector<RedactionRow> rows() {
  // The trailing underscore is needed because signed is a keyword.
  const std::string signed_ = "Signed Lindqvist today\n";
  return {
      {"TouchingRedactions",
       kTouching,
       list({redact(span(kTouching, "Okafor")), redact(span(kTouching, "Lindqvist")),
             note("Call Mr Okafor", "Lindqvist")}),
       {},
       {"Okafor", "Lindqvist"},
       {}},
      {"TouchingSearches",
       "Signed AnaLindqvist today\n",
       list({note("Ana and Lindqvist signed")}),
       {{anno::kRedact, "Ana"}, {anno::kRedact, "Lindqvist"}},
       {"Ana", "Lindqvist"},
       {}},
      {"OverlappingRedactions",
       kTouching,
       list({redact(span(kTouching, "OkaforLi")), redact(span(kTouching, "orLindqvist")),
             note("Call Mr Okafor", "Lindqvist")}),
       {},
       {"Okafor", "Lindqvist"},
       {}},
      {"HiddenTextBetween",
       R"({"items": ["Ref: Okafor", {"text": "XX", "hidden": true}, "Lindqvist-2024\n"]})",
       list({redact(span(kHiddenBetween, "Okafor")), redact(span(kHiddenBetween, "Lindqvist")),
             note("Call Mr Okafor", "Lindqvist")}),
       {},
       {"Okafor", "Lindqvist"},
       {}},
      joinedAcross("JoinedAcrossSoftHyphen", "\xC2\xAD"),
      joinedAcross("JoinedAcrossZeroWidthSpace", "\xE2\x80\x8B"),
      joinedAcross("JoinedAcrossWordJoiner", "\xE2\x81\xA0"),
      joinedAcross("JoinedAcrossBidiMark", "\xE2\x80\x8E"),
      // 联系人：李四 / 请联系李四确认
      {"ChineseName",
       "\xE8\x81\x94\xE7\xB3\xBB\xE4\xBA\xBA\xEF\xBC\x9A\xE6\x9D\x8E\xE5\x9B\x9B\n",
       list({redact(R"({"acc": 4, "accend": 6})"),
             note("\xE8\xAF\xB7\xE8\x81\x94\xE7\xB3\xBB\xE6\x9D\x8E\xE5\x9B\x9B\xE7\xA1\xAE\xE8\xAE"
                  "\xA4")}),
       {},
       {"\xE6\x9D\x8E\xE5\x9B\x9B"},
       {}},
      // 担当：田中 / 田中さんに確認
      {"JapaneseName",
       "\xE6\x8B\x85\xE5\xBD\x93\xEF\xBC\x9A\xE7\x94\xB0\xE4\xB8\xAD\n",
       list({redact(R"({"acc": 3, "accend": 5})"),
             note("\xE7\x94\xB0\xE4\xB8\xAD\xE3\x81\x95\xE3\x82\x93\xE3\x81\xAB\xE7\xA2\xBA\xE8\xAA"
                  "\x8D")}),
       {},
       {"\xE7\x94\xB0\xE4\xB8\xAD"},
       {}},
      {"PunctuationSecret",
       "Password: #%&*!? end\n",
       list({redact(span("Password: #%&*!? end\n", "#%&*!?")), note("It was #%&*!? before")}),
       {},
       {"#%&*!?"},
       {}},
      {"AddressKeepsOtherWords",
       "Mail jane@example.com today\n",
       list({redact(span("Mail jane@example.com today\n", "jane@example.com")),
             note("write to jane", "Comment from the compliance team")}),
       {},
       {"jane@example.com", "jane"},
       {"Comment from the compliance team"}},
      {"CountersKeepTheirDigits",
       kCounters,
       "",
       {{anno::kDetect, "card"}, {anno::kHighlight, "memo"}},
       {"3 7 8 2 8 2 2 4 6 3 1 0 0 0 5"},
       {"3 of 7"}},
      {"EchoedHighlightPattern",
       "Signed Lindqvist\nLindqvist again\n",
       list({redact(span("Signed Lindqvist\n", "Lindqvist"))}),
       {{anno::kHighlight, "L[i]ndqvist"}},
       {"L[i]ndqvist"},
       {}},
      {"EchoedRedactPattern", signed_, "", {{anno::kRedact, "Lind\\w+"}}, {"Lind\\w+", "Lind"}, {}},
      {"HighlightTouchingARedaction",
       "Ref OkaforLindqvist now\nOkafor later\n",
       list({redact(span("Ref OkaforLindqvist now\n", "Lindqvist"))}),
       {{anno::kHighlight, "Oka[f]or"}},
       {"Oka[f]or"},
       {}},
      {"HighlightBesideHiddenTextAndARedaction",
       R"({"items": ["Ref Okafor", {"text": "X", "hidden": true}, "Lindqvist now\nOkafor later\n"]})",
       list({redact(span("Ref OkaforXLindqvist now\n", "Lindqvist"))}),
       {{anno::kHighlight, "Oka[f]or"}},
       {"Oka[f]or"},
       {}},
      {"DotlessILookAlike",
       "City: K\xC4\xB1r\xC4\xB1kkale\n",
       list({redact(span("City: K\xC4\xB1r\xC4\xB1kkale\n", "K\xC4\xB1r\xC4\xB1kkale")),
             note("KIRIKKALE office")}),
       {},
       {"K\xC4\xB1r\xC4\xB1kkale"},
       {}},
      {"CyrillicLookAlike",
       signed_,
       list({redact(span(signed_, "Lindqvist")), note("L\xD1\x96ndqv\xD1\x96st agrees")}),
       {},
       {"Lindqvist"},
       {}},
      {"ReversedUnderAnOverride",
       signed_,
       list({redact(span(signed_, "Lindqvist")), note("\xE2\x80\xAEtsivqdnil\xE2\x80\xAC agrees")}),
       {},
       {"Lindqvist"},
       {}},
      {"ControlsInFreeText",
       "Plain memo\n",
       list({note("a\xE2\x80\xAE"
                  "b\xE2\x81\xA6"
                  "c\\u001b[2Jd\xC2\x9B",
                  "x\xE2\x80\x8Fy")}),
       {},
       {},
       {}},
  };
}

class RedactionTableTest : public ::testing::TestWithParam<RedactionRow> {};

// The first bidi control or control character other than a line break:
// none in an output whose document holds none.
std::string firstControl(const std::string& text) {
  // Walks by code point, so a surrogate pair is examined as one character; the reported position
  // is still a UTF-16 index.
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
    UChar32 c = u.char32At(i);
    // Tabs and carriage returns count as control characters too; only the line feed is let
    // through. The bidi property adds format characters such as U+202E, which are not of the
    // control type.
    if ((u_charType(c) == U_CONTROL_CHAR && c != '\n') ||
        u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL))
      return "U+" + std::to_string(c) + " at " + std::to_string(i);
  }
  return "";
}

TEST_P(RedactionTableTest, NoOutputShowsTheSecrets) {
  const RedactionRow& row = GetParam();
  for (Format format : export_test::kFormats) {
    export_test::ExportRun run(row.document, row.annotations, row.search, format);
    const char* name = export_test::formatName(format);
    // Ends the row at the first failed export: an empty output would show no secret and pass the
    // checks below for the wrong reason.
    ASSERT_TRUE(run.exported()) << name << ": " << run.messages();
    for (const std::u16string& view : export_test::outputViews(format, run.output()))
      for (const std::string& secret : row.secrets)
        EXPECT_EQ(0u, export_test::readings(view, secret)) << name << " shows " << secret << ":\n"
                                                           << run.output();
    // These checks need the decoded text, not a reader view, which drops bidi controls, turns
    // control characters into spaces and folds case.
    std::string text = export_test::decoded(format, run.output());
    for (const std::string& kept : row.kept) {
      if (format == Format::Trace) continue;  // it carries labels only
      EXPECT_NE(std::string::npos, text.find(kept)) << name << " lacks " << kept << ":\n"
                                                    << run.output();
    }
    // Of the rows above, only JoinedAcrossBidiMark skips this check, since its document holds
    // U+200E itself. The soft hyphen, zero-width space and word joiner are not bidi controls, so
    // those rows are still checked.
    if (firstControl(row.document).empty()) {
      EXPECT_EQ("", firstControl(text)) << name << ":\n" << run.output();
    }
  }
}

// gtest requires the generated test names to be unique and free of spaces and punctuation, so keep
// to that when naming a new row.
INSTANTIATE_TEST_SUITE_P(Rows, RedactionTableTest, ::testing::ValuesIn(rows()),
                         test_names::ByName{});

}  // namespace
