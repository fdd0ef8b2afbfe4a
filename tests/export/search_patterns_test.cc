// Patterns and their modifiers on UTF-16 text, the messages of bad
// patterns, the annotation file of the hits, and the document's text as
// the engine numbers it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "anno/engine.h"
#include "finder.h"

namespace {

using namespace std::string_literals;

// Tests the search at three levels. Single patterns go through Search::pattern and findAll; whole
// sets of options go through a Finder, built by finder() and then asked for hits or for the
// annotation JSON; the last test reads a fixture document's text from the engine. Expected hits
// are pairs of a start and an end that is not included, counted in UTF-16 units of the stored
// text. The searches take uint16_t units, so units() converts the char16_t literals for them.
std::vector<uint16_t> units(const std::u16string& s) { return {s.begin(), s.end()}; }

struct PatternCase {
  const char* pattern;
  annofind::PatternOptions options;
  // Ends at the first U+0000, so a text with hidden units cannot be given here; SeenCase has a
  // u16string for that.
  const char16_t* text;
  std::vector<std::pair<size_t, size_t>> hits;  // UTF-16 units
};

class PatternMatch : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternMatch, FindsTheseUnits) {
  const PatternCase& c = GetParam();
  std::string error;
  auto search = annofind::Search::pattern(annofind::Action::Redact, c.pattern, c.options, error);
  // A pattern that does not compile gives a null search and sets the error, so this must come
  // before findAll.
  ASSERT_NE(nullptr, search) << error;
  std::vector<uint16_t> text = units(c.text);
  std::vector<annofind::Hit> hits;
  ASSERT_TRUE(search->findAll(text.data(), text.size(), hits, error)) << error;
  std::vector<std::pair<size_t, size_t>> got;
  for (const annofind::Hit& h : hits) got.emplace_back(h.start, h.end);
  EXPECT_EQ(c.hits, got) << c.pattern;
}

// The three flags are, in order, literal text, ignored case and whole words.
constexpr annofind::PatternOptions kPlain{};
constexpr annofind::PatternOptions kCaseless{false, true, false};
constexpr annofind::PatternOptions kWord{false, false, true};
constexpr annofind::PatternOptions kLiteral{true, false, false};
constexpr annofind::PatternOptions kLiteralWordCaseless{true, true, true};

// In the first case the two emoji take units 0 to 3 and the space 4, so "ana" starts at 5; \r\n
// takes 8 and 9, and U+FFFC takes 13. With whole words, "_" and "ë" count as letters of a word, so
// "ana_b" and "zoëx" give no hit. In the last case the text is written as two literals because a
// hex escape would otherwise swallow the "b" after it; a hit at 0 would mean that the lone
// surrogate matched.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternMatch,
    ::testing::Values(
        // Astral characters count two units, \r\n two, an object one.
        PatternCase{"ana",
                    kPlain,
                    u"\U0001F600\U0001F600 ana\r\nana\uFFFCana",
                    {{5, 8}, {10, 13}, {14, 17}}},
        PatternCase{"\\w+", kPlain, u"\U0001F600Zoë\U0001F600", {{2, 5}}},
        PatternCase{".", kPlain, u"\U0001F600", {{0, 2}}},
        PatternCase{"ärger", kCaseless, u"ÄRGER Ärger ärger", {{0, 5}, {6, 11}, {12, 17}}},
        PatternCase{"σοφία", kCaseless, u"ΣΟΦΊΑ", {{0, 5}}},
        PatternCase{"ana", kWord, u"ana banana ana_b ana.", {{0, 3}, {17, 20}}},
        PatternCase{"zoë", kWord, u"zoëx zoë", {{5, 8}}},
        PatternCase{"a.b", kLiteral, u"axb a.b", {{4, 7}}},
        PatternCase{"(x)*", kLiteral, u"xx (x)*", {{3, 7}}},
        PatternCase{"a.b", kLiteralWordCaseless, u"xa.b A.B", {{5, 8}}},
        // Empty matches are never hits; no match overlaps the one before.
        PatternCase{"x*", kPlain, u"axxbx", {{1, 3}, {4, 5}}},
        PatternCase{"aa", kPlain, u"aaaaa", {{0, 2}, {2, 4}}},
        // A lone surrogate in the document never matches, nor stops the search.
        PatternCase{".b",
                    kPlain,
                    u"\xD800"
                    u"b ab",
                    {{3, 5}}}));

struct BadCase {
  const char* pattern;
  const char* message;
};

class BadPattern : public ::testing::TestWithParam<BadCase> {};

// The whole message is compared, so the pattern must be quoted in it as it was given, in UTF-8.
TEST_P(BadPattern, NamesThePatternAndTheOffset) {
  std::string error;
  EXPECT_EQ(nullptr,
            annofind::Search::pattern(annofind::Action::Highlight, GetParam().pattern, {}, error));
  EXPECT_EQ(GetParam().message, error);
}

// An offset can be the pattern's length: "a(b" ends at 3, where the parenthesis is missed. In the
// emoji case the second quantifier is character 2, but would be unit 3 in UTF-16 and byte 5 in
// UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Patterns, BadPattern,
    ::testing::Values(
        BadCase{"a(b", "bad pattern 'a(b': missing closing parenthesis at offset 3"},
        BadCase{"ab)", "bad pattern 'ab)': unmatched closing parenthesis at offset 2"},
        BadCase{"[z-a]", "bad pattern '[z-a]': range out of order in character class at offset 3"},
        // Characters, not UTF-16 units: the emoji counts one.
        BadCase{"\xF0\x9F\x98\x80+*",
                "bad pattern '\xF0\x9F\x98\x80+*': quantifier does not "
                "follow a repeatable item at offset 2"}));

// The options of a command line, taken and compiled.
annofind::Finder finder(const std::vector<std::pair<int, const char*>>& options) {
  // EXPECT_ is used because ASSERT_ cannot stand in a function that returns a value. A bad option
  // is recorded as a failure and the test goes on.
  annofind::Finder f;
  std::string error;
  for (const auto& o : options) EXPECT_TRUE(f.take(o.first, o.second, error)) << error;
  EXPECT_TRUE(f.compile(error)) << error;
  return f;
}

// Patterns run over the text a reader sees: hidden text (U+0000) and
// invisible characters are taken out, so that what reads as one word is
// found as one, and each hit takes in the stored positions inside it.
struct SeenCase {
  const char* name;
  const char* pattern;
  // A modifier takes no value, so the test passes it with a null one.
  int modifier;  // kLiteral, kIgnoreCase, kWord, or 0
  // The literals with U+0000 need the s suffix, which keeps their full length; without it the text
  // would end at the first zero.
  std::u16string text;
  std::vector<std::pair<size_t, size_t>> hits;  // stored UTF-16 units
};

// gtest prints a case with this in its messages, instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const SeenCase& c) { return out << c.name; }

class PatternSees : public ::testing::TestWithParam<SeenCase> {};

TEST_P(PatternSees, FindsTheseStoredUnits) {
  const SeenCase& c = GetParam();
  std::vector<std::pair<int, const char*>> options = {{anno::kRedact, c.pattern}};
  if (c.modifier != 0) options.emplace_back(c.modifier, nullptr);
  annofind::Finder f = finder(options);
  std::vector<annofind::Finder::Found> found;
  std::vector<size_t> counts;
  std::string error;
  // This find() takes bare units, in which U+0000 alone tells what is hidden.
  ASSERT_TRUE(f.find(units(c.text), found, counts, error)) << error;
  std::vector<std::pair<size_t, size_t>> got;
  for (const annofind::Finder::Found& h : found) got.emplace_back(h.hit.start, h.hit.end);
  EXPECT_EQ(c.hits, got);
}

// gtest allows only letters, digits and underscores in these names, and no name twice.
std::string seenName(const ::testing::TestParamInfo<SeenCase>& info) { return info.param.name; }

// In HiddenSplit "Lind" is at 4 to 7, the hidden units at 8 and 9 and "qvist" at 10 to 14, so the
// hit runs from 4 to 15, hidden units included. Invisible characters at the edges stay out: in
// BidiIsolates the isolate at 0 and the one at 10 are not part of the hit from 1 to 10.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternSees,
    ::testing::Values(
        SeenCase{"HiddenSplit", "Lindqvist", 0, u"Ana Lind\0\0qvist"s, {{4, 15}}},
        SeenCase{"JoinedByHidden", "AnaLindqvist", 0, u"Ana\0Lindqvist"s, {{0, 13}}},
        // Hidden text after a match stays out of it.
        SeenCase{"HiddenAfter", "Lind", 0, u"Lind\0\0 x"s, {{0, 4}}},
        SeenCase{"SoftHyphenInAWord", "Lindqvist", anno::kWord, u"Lind\u00ADqvist's", {{0, 10}}},
        SeenCase{"ZeroWidthInLiteral", "a.b", anno::kLiteral, u"a\u200B.\u200Db", {{0, 5}}},
        SeenCase{
            "BidiIsolates", "lindqvist", anno::kIgnoreCase, u"\u2066LINDQVIST\u2069", {{1, 10}}},
        // The reader sees one word, "Anana".
        SeenCase{"WordThroughHidden", "Ana", anno::kWord, u"Ana\0\0na"s, {}},
        SeenCase{"AstralAfterHidden", ".", 0, u"\0\U0001F600\uFEFF"s, {{1, 3}}}),
    seenName);

TEST(FinderTest, WritesOneElementPerHitInDocumentOrder) {
  // The redaction is given first but its hit comes second in the output, which goes by position.
  // One label serves both kinds of hit; the style appears on highlights only.
  annofind::Finder f = finder({{anno::kRedact, "x\"y"},
                               {anno::kHighlight, "b"},
                               {anno::kLiteral, nullptr},
                               {anno::kStyle, "color: red"},
                               {anno::kLabel, "L\\1"}});
  std::vector<uint16_t> text = units(u"b x\"y\r\nb");
  std::string json, error;
  ASSERT_TRUE(f.annotate(text, json, error)) << error;
  // The comparison is exact, so the order of the fields, the spacing and the line breaks are fixed
  // here as well. Hits are numbered per search: the two of "b" are 1 and 2 of 2 although the
  // redaction lies between them.
  EXPECT_EQ(
      "[\n"
      "{\"type\": \"hl-text\", \"range\": {\"acc\": 0, \"accend\": 1, \"quote\": \"b\"}, "
      "\"style\": \"color: red\", \"label\": \"L\\\\1\", "
      "\"properties\": {\"search\": \"b\", \"hit\": \"1 of 2\"}},\n"
      "{\"type\": \"redaction\", \"range\": {\"acc\": 2, \"accend\": 5, \"quote\": \"x\\\"y\"}, "
      "\"label\": \"L\\\\1\", \"properties\": {\"search\": \"--redact #1\", \"hit\": \"1 of "
      "1\"}},\n"
      "{\"type\": \"hl-text\", \"range\": {\"acc\": 7, \"accend\": 8, \"quote\": \"b\"}, "
      "\"style\": \"color: red\", \"label\": \"L\\\\1\", "
      "\"properties\": {\"search\": \"b\", \"hit\": \"2 of 2\"}}\n"
      "]\n",
      json);
}

TEST(FinderTest, QuotesControlAndAstralCharactersAsValidJson) {
  annofind::Finder f = finder({{anno::kRedact, "a\\s+\\S+"}});
  std::vector<uint16_t> text = units(u"a\r\n\t\U0001F600\u00E9");
  std::string json, error;
  ASSERT_TRUE(f.annotate(text, json, error)) << error;
  EXPECT_NE(std::string::npos,
            json.find("\"quote\": \"a\\u000d\\u000a\\u0009\xF0\x9F\x98\x80\xC3\xA9\"}"))
      << json;
}

TEST(FinderTest, NoHitsGiveAnEmptyArray) {
  annofind::Finder f = finder({{anno::kDetect, "email, card"}});
  std::string json, error;
  ASSERT_TRUE(f.annotate(units(u"nothing here"), json, error)) << error;
  // The brackets are written even without hits, so the result is still valid JSON.
  EXPECT_EQ("[\n]\n", json);
}

TEST(FinderTest, RefusesUnknownAndMissingDetectors) {
  annofind::Finder f;
  std::string error;
  // One unknown name refuses the whole list: the check of empty() below shows that "email" was not
  // kept either.
  EXPECT_FALSE(f.take(anno::kDetect, "email,mail", error));
  EXPECT_EQ("unknown detector 'mail' (email, phone, iban, card, ipv4, ipv6, url)", error);
  // A list of blanks and commas names no detector and is refused.
  EXPECT_FALSE(f.take(anno::kDetect, " , ", error));
  EXPECT_TRUE(f.empty());
}

TEST(FinderTest, ModifiersApplyWhereverTheyAreGiven) {
  annofind::Finder f = finder({{anno::kRedact, "ANA"}, {anno::kIgnoreCase, nullptr}});
  std::string json, error;
  ASSERT_TRUE(f.annotate(units(u"ana"), json, error)) << error;
  // The quote has the document's spelling, not the pattern's.
  EXPECT_NE(std::string::npos, json.find("\"quote\": \"ana\"")) << json;
}

TEST(FinderTest, ADetectorNamedTwiceSearchesOnce) {
  annofind::Finder f = finder({{anno::kDetect, "email"}, {anno::kDetect, "url,email"}});
  std::string json, error;
  ASSERT_TRUE(f.annotate(units(u"a@b.org"), json, error)) << error;
  // The text looked for runs on into the closing bracket, so it is the last element's number that
  // is checked.
  EXPECT_NE(std::string::npos, json.find("\"hit\": \"1 of 1\"}}\n]")) << json;
}

TEST(DocumentTextTest, IndexesUnitsByDocumentCharacterPosition) {
  const std::string fixture =
      R"({"sections": [["ab", {"object": "x.png"}, {"text": "hid", "hidden": true},)"
      R"( {"break": true}, "c\ud83d\ude00"], [{"invisible": 240}, "de"]]})";
  uint64_t doc = 0;
  ASSERT_EQ(ENGINE_OK, EngineOpenFixture(fixture.data(), fixture.size(), &doc))
      << EngineLastError();
  annofind::DocumentText text;
  std::string error;
  ASSERT_TRUE(annofind::documentText(doc, text, error)) << error;
  // The line break, the invisible item and the start of the second section add no unit: "c"
  // follows "hid" directly, at 6, and "de" follows the emoji, at 9.
  EXPECT_EQ(units(u"ab\uFFFChidc\U0001F600de"), text.units);
  // The hidden run keeps its characters, marked with its kind.
  EXPECT_EQ(std::vector<uint8_t>({0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0}), text.hidden);
  EXPECT_EQ(std::vector<size_t>({0, 1}), text.hiddenItems);
  // Each hidden unit becomes one U+0000, so positions are the same in both forms. The zeros are
  // built by count because a literal without the s suffix would end at the first of them.
  EXPECT_EQ(units(std::u16string(u"ab\uFFFC") + std::u16string(3, u'\0') + u"c\U0001F600de"),
            text.readerUnits());
  EngineCloseDocument(doc);
}

}  // namespace
