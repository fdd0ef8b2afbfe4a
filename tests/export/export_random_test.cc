// Random documents whose secrets a reader sees joined across touching and
// overlapping redactions, hidden runs and invisible characters, with free
// texts that name them in the forms a reader still recognises (other case,
// full width, look-alike letters, invisible characters inside, reversed
// under a bidi override, the pattern that found them). Every format is
// exported and read as a reader reads it: no free text shows a secret,
// and no output a pattern that found one.
#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "export/export_reader_support.h"
#include "store/store_list_support.h"
#include "util/param_names.h"

namespace {

using export_test::Format;

// Pieces of secrets, each redacted wherever it stands; no clear word
// holds one.
const char* const kPieces[] = {
    "Okafor",
    "Lindqvist",
    "Ana",
    "K\xC4\xB1r\xC4\xB1kkale",
    "#%&*!?",
    "Q",
    "Z",
    "Bo",
    "4111",
    "jane@example.com",
    "\xE6\x9D\x8E\xE5\x9B\x9B",  // 李四
    "\xE7\x94\xB0\xE4\xB8\xAD",  // 田中
};
const char* const kClear[] = {"memo", "sent", "the", "list", "was", "filed", "then", "with"};
// What a reader does not see: soft hyphen, zero-width space and joiner,
// word joiner, left-to-right mark.
const char* const kInvisible[] = {"\xC2\xAD", "\xE2\x80\x8B", "\xE2\x80\x8D", "\xE2\x81\xA0",
                                  "\xE2\x80\x8E"};

icu::UnicodeString u(const std::string& s) { return icu::UnicodeString::fromUTF8(s); }
std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  return s.toUTF8String(out);
}
std::string json(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The forms of a secret a reader still reads as it.
std::string disguised(const std::string& secret, std::mt19937& rng) {
  icu::UnicodeString s = u(secret);
  switch (rng() % 7) {
    case 0:
      return secret;
    case 1:
      return utf8(s.toUpper(icu::Locale::getRoot()));
    case 2: {  // full width
      icu::UnicodeString out;
      for (int32_t i = 0; i < s.length(); ++i)
        out.append(s[i] > 0x20 && s[i] < 0x7F ? static_cast<UChar>(s[i] + 0xFEE0) : s[i]);
      return utf8(out);
    }
    case 3: {  // Cyrillic look-alikes
      static const char16_t kFrom[] = u"aceiopxy",
                            kTo[] = u"\u0430\u0441\u0435\u0456\u043e\u0440\u0445\u0443";
      for (int32_t i = 0; i < s.length(); ++i)
        for (size_t k = 0; kFrom[k] != 0; ++k)
          if (s[i] == kFrom[k]) s.setCharAt(i, kTo[k]);
      return utf8(s);
    }
    case 4:  // an invisible character inside
      return utf8(s.insert(s.moveIndex32(0, 1), u(kInvisible[rng() % 5])));
    case 5:  // stored reversed, shown in order
      return "\xE2\x80\xAE" + utf8(s.reverse()) + "\xE2\x80\xAC";
    default: {  // decomposed
      UErrorCode status = U_ZERO_ERROR;
      return utf8(icu::Normalizer2::getNFDInstance(status)->normalize(s, status));
    }
  }
}

// One random document: its fixture, its redactions and free texts, the
// search options, and the secrets as a reader reads them.
struct Case {
  std::string fixture;
  std::vector<std::string> redactions, notes;
  export_test::SearchOptions search;
  std::vector<std::string> secrets;   // never in a free text
  std::vector<std::string> patterns;  // never anywhere
};

// Free texts are written between these, so that they can be told apart
// in every output.
const char kOpen[] = "\xE2\x9F\xA6", kClose[] = "\xE2\x9F\xA7";  // ⟦ ⟧
std::string free(const std::string& text) { return kOpen + text + kClose; }

// The free texts of an output, its escapes undone.
std::vector<std::string> freeTexts(Format format, const std::string& out) {
  std::string text = export_test::decoded(format, out);
  std::vector<std::string> found;
  for (size_t at = text.find(kOpen); at != std::string::npos; at = text.find(kOpen, at + 1)) {
    size_t end = text.find(kClose, at);
    if (end == std::string::npos) break;
    found.push_back(text.substr(at + 3, end - at - 3));
  }
  return found;
}

// A pattern that finds `text` (ASCII first letters) but is not it.
std::string patternOf(const std::string& text, bool group) {
  return text.substr(0, 1) + (group ? "(?:" : "[") + text.substr(1, 1) + (group ? ")" : "]") +
         text.substr(2);
}
bool patternable(const std::string& text) {
  return u(text).length() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) &&
         std::isalpha(static_cast<unsigned char>(text[1]));
}

Case randomCase(std::mt19937& rng) {
  Case c;
  // The document unit by unit: its text, hidden or not, redacted or not.
  icu::UnicodeString units;
  std::vector<bool> hidden, redacted;
  std::vector<int32_t> clearWords;  // where clear words start
  auto add = [&](const std::string& s, bool hide, bool redact) {
    icu::UnicodeString t = u(s);
    units.append(t);
    hidden.resize(static_cast<size_t>(units.length()), hide);
    redacted.resize(static_cast<size_t>(units.length()), redact);
  };
  auto range = [&](int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) redacted[static_cast<size_t>(i)] = true;
    c.redactions.push_back("{\"type\": \"redaction\", \"range\": {\"acc\": " +
                           std::to_string(from) + ", \"accend\": " + std::to_string(to) + "}}");
  };
  std::vector<std::string> names;  // secrets to name in free texts
  std::vector<std::pair<int32_t, int32_t>> extensions;
  for (int cluster = 0, n = 2 + static_cast<int>(rng() % 5); cluster < n; ++cluster) {
    clearWords.push_back(units.length());
    add(std::string(kClear[rng() % 8]) + " ", false, false);
    // One to three pieces, joined by nothing, an invisible character or a
    // hidden run (redacted or not); each piece redacted by a range of its
    // own or by --redact, and sometimes a character more.
    int32_t start = units.length();
    for (int p = 0, pieces = 1 + static_cast<int>(rng() % 3); p < pieces; ++p) {
      if (p > 0 && rng() % 3 == 1) add(kInvisible[rng() % 5], false, false);
      if (p > 0 && rng() % 3 == 2) {
        int32_t from = units.length();
        add(rng() % 2 ? "XX" : kClear[rng() % 8], true, false);
        if (rng() % 2) range(from, units.length());
      }
      std::string piece = kPieces[rng() % (sizeof kPieces / sizeof *kPieces)];
      int32_t from = units.length();
      add(piece, false, true);
      names.push_back(piece);
      if (rng() % 4 == 0 && patternable(piece)) {
        c.search.push_back({anno::kRedact, patternOf(piece, false)});
        c.patterns.push_back(c.search.back().second);
      } else {
        range(from, units.length());
      }
      if (rng() % 4 == 0)
        extensions.emplace_back(from > start ? from - 1 : from, units.length() + 1);
    }
    if (rng() % 3 == 0) extensions.emplace_back(start, units.length());  // the whole cluster
    add(" ", false, false);
  }
  add("end\n", false, false);
  for (const auto& [from, to] : extensions) range(from, to);
  // The stretches as a reader sees them: redacted characters, joined
  // across hidden text and invisible characters; and with the hidden text
  // they hold.
  std::string joined, whole;
  for (int32_t i = 0; i <= units.length(); ++i) {
    size_t k = static_cast<size_t>(i);
    bool unseen = i < units.length() &&
                  (hidden[k] || u_hasBinaryProperty(units[i], UCHAR_DEFAULT_IGNORABLE_CODE_POINT));
    if (i < units.length() && (redacted[k] || unseen)) {
      if (redacted[k] && !hidden[k]) joined += utf8(units.tempSubString(i, 1));
      if (redacted[k]) whole += utf8(units.tempSubString(i, 1));
      continue;
    }
    for (const std::string& s : {joined, whole})
      if (!s.empty()) {
        c.secrets.push_back(s);
        names.push_back(s);
      }
    joined.clear();
    whole.clear();
  }
  // The fixture: shown text as strings, hidden runs as objects.
  c.fixture = "{\"items\": [";
  for (int32_t i = 0; i < units.length();) {
    int32_t j = i;
    while (j < units.length() && hidden[static_cast<size_t>(j)] == hidden[static_cast<size_t>(i)])
      ++j;
    std::string t = json(utf8(units.tempSubString(i, j - i)));
    c.fixture += (i ? ", " : "") +
                 (hidden[static_cast<size_t>(i)] ? "{\"text\": " + t + ", \"hidden\": true}" : t);
    i = j;
  }
  c.fixture += "]}";
  // Free texts on the clear words that name the secrets, disguised.
  for (const std::string& name : names) {
    int32_t word = clearWords[rng() % clearWords.size()];
    std::string note = "{\"type\": \"hl-text\", \"style\": \"color: red\", \"range\": {\"acc\": " +
                       std::to_string(word) + ", \"accend\": " + std::to_string(word + 2) + "}";
    std::string said = free("ask " + disguised(name, rng) + " today");
    switch (rng() % 3) {
      case 0:
        note += ", \"comment\": " + json(said);
        break;
      case 1:
        note += ", \"label\": " + json(said);
        break;
      default:
        note += ", \"properties\": {" + json(free(disguised(name, rng))) + ": " + json(said) + "}";
    }
    c.notes.push_back(note + "}");
    // A highlight whose pattern finds the name where it is redacted.
    if (rng() % 4 == 0 && patternable(name)) {
      c.search.push_back({anno::kHighlight, patternOf(name, true)});
      c.patterns.push_back(c.search.back().second);
    }
  }
  // One character alone is scrubbed only where it is a word: the secrets
  // looked for have two or more.
  std::vector<std::string> longer;
  for (const std::string& secret : c.secrets)
    if (export_test::readerView(secret).size() >= 2) longer.push_back(secret);
  c.secrets = longer;
  return c;
}

std::string list(const std::vector<std::string>& a, const std::vector<std::string>& b = {}) {
  std::string out = "[";
  for (const auto* part : {&a, &b})
    for (const std::string& e : *part) out += (out.size() > 1 ? ",\n" : "") + e;
  return out + "]";
}

class ExportRandomTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ExportRandomTest, NoFormatShowsARedactedStretch) {
  std::mt19937 rng(GetParam());
  for (int round = 0, rounds = store_test::randomSteps(3); round < rounds; ++round) {
    Case c = randomCase(rng);
    std::string annotations = list(c.redactions, c.notes);
    for (Format format : export_test::kFormats) {
      export_test::ExportRun run(c.fixture, annotations, c.search, format);
      const char* name = export_test::formatName(format);
      std::string what = std::string(name) + " round " + std::to_string(round) + " of\n" +
                         c.fixture + "\n" + annotations + "\n";
      ASSERT_TRUE(run.exported()) << what << run.messages();
      std::vector<std::string> texts = freeTexts(format, run.output());
      // The trace carries labels only.
      ASSERT_TRUE(format == Format::Trace || !texts.empty()) << what << run.output();
      for (const std::string& text : texts)
        for (const std::string& secret : c.secrets)
          ASSERT_EQ(0u, export_test::readings(export_test::readerView(text), secret))
              << what << "shows " << secret << " in " << text;
      for (const std::u16string& view : export_test::outputViews(format, run.output()))
        for (const std::string& pattern : c.patterns)
          ASSERT_EQ(0u, export_test::readings(view, pattern))
              << what << "shows the pattern " << pattern << "\n"
              << run.output();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ExportRandomTest,
                         ::testing::ValuesIn(store_test::randomSeeds({1, 2, 3, 4, 5, 6, 7, 8})),
                         test_names::BySeed());

}  // namespace
