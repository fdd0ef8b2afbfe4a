// anno-export's scrubber on its own: what it finds of redacted stretches in
// a free text as a reader reads it (case, composition, invisible
// characters, look-alikes, bidi overrides, words of unspaced scripts), what
// it leaves alone (short pieces inside other words), and the control
// characters it keeps out of every free text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "scrub.h"
#include "util/param_names.h"

namespace {

using annoexport::Scrubber;

// n U+2588 blocks.
std::string blocks(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += "\xE2\x96\x88";
  return s;
}

// The matcher against a direct search, on random texts over a few letters
// and single spaces: a stretch of two or more letters is hidden wherever it
// occurs; a single letter, and a word of three or more of a longer
// stretch, only where spaces or the text's ends stand around it.
TEST(ScrubberTest, MatchesWhatADirectSearchFinds) {
  std::mt19937 rng(7);
  auto random = [&](size_t n) {
    std::string s;
    while (s.size() < n) {
      char c = "abc "[rng() % 4];
      if (c != ' ' || (!s.empty() && s.back() != ' ')) s += c;
    }
    return s;
  };
  auto trim = [](std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    Scrubber scrubber;
    std::vector<std::string> anywhere, whole;
    for (int i = 0; i < 4; ++i) {
      std::string stretch = random(1 + rng() % 9);
      scrubber.add(stretch);
      std::string t = trim(stretch);
      if (t.size() >= 2) anywhere.push_back(t);
      if (t.size() == 1) whole.push_back(t);
      for (size_t at = 0; at < t.size();) {
        size_t end = std::min(t.find(' ', at), t.size());
        if (end - at >= 3 && end - at < t.size()) whole.push_back(t.substr(at, end - at));
        at = end + 1;
      }
    }
    scrubber.build();
    std::string text = random(40);
    std::vector<bool> hide(text.size());
    auto mark = [&](const std::string& w, bool token) {
      for (size_t at = text.find(w); at != std::string::npos; at = text.find(w, at + 1)) {
        bool alone = (at == 0 || text[at - 1] == ' ') &&
                     (at + w.size() == text.size() || text[at + w.size()] == ' ');
        if (!token || alone)
          for (size_t k = 0; k < w.size(); ++k) hide[at + k] = true;
      }
    };
    for (const std::string& w : anywhere) mark(w, false);
    for (const std::string& w : whole) mark(w, true);
    std::string want;
    for (size_t i = 0; i < text.size(); ++i) want += hide[i] ? blocks(1) : text.substr(i, 1);
    ASSERT_EQ(want, scrubber.scrub(text)) << "text '" << text << "'";
  }
}

struct ScrubCase {
  const char* name;
  std::vector<std::string> stretches;  // as the walk adds them
  const char* text;
  std::string want;
};

class ScrubReaderTest : public ::testing::TestWithParam<ScrubCase> {};

TEST_P(ScrubReaderTest, ScrubsWhatAReaderReads) {
  const ScrubCase& c = GetParam();
  Scrubber s;
  for (const std::string& stretch : c.stretches) s.add(stretch);
  s.build();
  EXPECT_EQ(c.want, s.scrub(c.text));
}

const ScrubCase kScrubCases[] = {
    {"CaseFolded", {"Lindqvist"}, "LINDQVISTS", blocks(9) + "S"},
    {"InvisibleCharactersInside", {"Lindqvist"}, "Lind\xE2\x80\x8Bq\xC2\xADvist!", blocks(9) + "!"},
    {"ShorterTextIsKept", {"Lindqvist"}, "Lindqvis", "Lindqvis"},
    {"DecomposedAccent",
     {"M\xC3\xBC"
      "ller"},
     "Mu\xCC\x88ller",
     blocks(6)},
    {"WhiteSpaceAsWritten", {"Ana\nLindqvist"}, "Ana \xC2\xA0 Lindqvist.", blocks(13) + "."},
    {"FullWidth",
     {"Okafor"},
     "\xEF\xBC\xAF\xEF\xBD\x8B\xEF\xBD\x81\xEF\xBD\x86\xEF\xBD\x8F\xEF\xBD\x92",
     blocks(6)},
    // A character alone only where it is a word: not inside "17".
    {"OneCharacterAsAWord", {"7"}, "pin 7, not 17", "pin " + blocks(1) + ", not 17"},
    {"OnePunctuationCharacterIsKept", {"-"}, "a-b", "a-b"},
    {"TwoLettersAnywhere", {"Bo"}, "Ask Bob", "Ask " + blocks(2) + "b"},
    {"Punctuation", {"#%&*!?"}, "code: #%&*!? (old)", "code: " + blocks(6) + " (old)"},
    {"ChineseName",
     {"\xE6\x9D\x8E\xE5\x9B\x9B"},  // 李四
     "\xE8\xAF\xB7\xE8\x81\x94\xE7\xB3\xBB\xE6\x9D\x8E\xE5\x9B\x9B\xE7\xA1\xAE\xE8\xAE\xA4",
     "\xE8\xAF\xB7\xE8\x81\x94\xE7\xB3\xBB" + blocks(2) + "\xE7\xA1\xAE\xE8\xAE\xA4"},
    {"JapaneseName",
     {"\xE7\x94\xB0\xE4\xB8\xAD"},                                    // 田中
     "\xE7\x94\xB0\xE4\xB8\xAD\xE3\x81\x95\xE3\x82\x93\xE3\x81\xAB",  // 田中さんに
     blocks(2) + "\xE3\x81\x95\xE3\x82\x93\xE3\x81\xAB"},
    // A word of two ideographs in a longer stretch, where it stands as a word.
    {"ChineseWordOfALongerStretch",
     {"\xE5\xBC\xA0\xE4\xB8\x89 \xE6\x9D\x8E\xE5\x9B\x9B"},           // 张三 李四
     "\xE8\xAF\xB7\xE8\x81\x94\xE7\xB3\xBB\xE6\x9D\x8E\xE5\x9B\x9B",  // 请联系李四
     "\xE8\xAF\xB7\xE8\x81\x94\xE7\xB3\xBB" + blocks(2)},
    {"WordsWhole", {"Ana Lindqvist"}, "Lindqvist's memo", blocks(9) + "'s memo"},
    {"WordsOfCamelCase", {"Ana Lindqvist"}, "see AnaLindqvist2024", "see " + blocks(12) + "2024"},
    {"WordsNotInsideOthers", {"Ana Lindqvist"}, "Banana split", "Banana split"},
    {"ShortPiecesOfAnAddressStay",
     {"jane@example.com"},
     "Comment from the compliance team",
     "Comment from the compliance team"},
    {"CountersStay", {"3 7 8 2 8 2 2 4 6 3 1 0 0 0 5"}, "hit=3 of 7", "hit=3 of 7"},
    {"DotlessI", {"K\xC4\xB1r\xC4\xB1kkale"}, "KIRIKKALE!", blocks(9) + "!"},
    {"CyrillicLookAlike", {"Lindqvist"}, "L\xD1\x96ndqv\xD1\x96st", blocks(9)},
    {"ReversedUnderAnOverride",
     {"Lindqvist"},
     "to \xE2\x80\xAEtsivqdnil\xE2\x80\xAC now",
     "to " + blocks(9) + " now"},
    {"OverriddenStretch", {"\xE2\x80\xAEtsivqdnil"}, "Lindqvist", blocks(9)},
    {"BidiControlsLeftOut",
     {},
     "a\xE2\x80\xAE"
     "b\xE2\x81\xA6"
     "c\xE2\x80\x8F",
     "abc"},
    {"ControlsAsSpaces", {}, "line\none\x1B[31m\xC2\x9B", "line one [31m "},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScrubReaderTest, ::testing::ValuesIn(kScrubCases),
                         test_names::ByName{});

}  // namespace
