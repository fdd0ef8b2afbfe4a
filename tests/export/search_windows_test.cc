// The detectors' windows change nothing: over random texts rich in
// near-misses (addresses, numbers, dots, colons, separators, quotes,
// hidden and invisible characters, surrogates) each detector finds
// exactly what its pattern finds when it runs over the whole text.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "detectors.h"
#include "search.h"
#include "store/store_list_support.h"

namespace {

using namespace std::string_literals;

// Builds random texts from a seed and runs each detector over them twice, once with its windows
// and once with a copy that has none, and demands the same hits in the same order. randomText()
// makes the text, hitsOf() runs one detector, and shown() writes the text into the message of a
// failure. A seed's rounds share one generator, so a text depends on each draw made before it:
// adding a draw or a piece changes the texts that the seeds stand for.
const char* const kDetectors[] = {"email", "phone", "iban", "card", "ipv4", "ipv6", "url"};

// Pieces of text that are, or nearly are, what a detector finds.
const std::u16string kPieces[] = {
    u"ana@example.org",
    u"a.b+tag@mail.example.co.uk",
    u"\"ana lindqvist\"@example.org",
    u"\"a\\\"b\"@x.de",
    u"\"ana ",
    u"\"@example.org",
    u"\"@",
    u"\"",
    u"\\",
    u"@",
    u"x@y",
    u"o'neil@example.xn--p1ai",
    u".",
    u"..",
    u":",
    u"::",
    u"%eth0",
    u"1",
    u"12",
    u"255",
    u"4111 1111 1111 1111",
    u"4111111111111111",
    u"4012-8888-8888-1881",
    u"DE89 3704 0044 0532 0130 00",
    u"de89370400440532013000",
    u"GB82WEST12345698765432",
    u"NO93 8601 1117 947",
    u"192.168.0.1",
    u"256.1.1.1",
    u"10.0.0",
    u"2001:db8::1",
    u"fe80::7:8%eth0",
    u"::ffff:192.0.2.1",
    u"2001:0db8:85a3:0000:0000:8a2e:0370:7334",
    u"+44 20 7946 0958",
    u"(555) 123-4567",
    u"030 1234567",
    u"0049 30/1234567",
    u"https://example.org/a?b=1",
    u"ftp://x.org/f.txt",
    u"://",
    u"microsoft.com",
    u"www.bbc.co.uk:8080/",
    u"bit.ly/x",
    u"ld.so",
    u" ",
    u"  ",
    u"-",
    u"/",
    u"(",
    u")",
    u"+",
    u"%",
    u"'",
    u"_",
    u",",
    u";",
    u"<",
    u">",
    u"#",
    u"?",
    u"\n",
    u"\r\n",
    u"\t",
    u"ab",
    u"x",
    u"Zo\u00EB",
    u"\u8BF7\u8054\u7CFB",
    u"\u3002",
    u"\u0E44\u0E17\u0E22",
    u"\0"s,
    u"\uFFFC",
    u"\u00A0",
    u"\u00AD",
    u"\u200B",
    u"\U0001F600",
    u"\U0001D7CF",
    u"\xD800"s,
    u"\xDC00"s,
};

// A text of `pieces` random pieces, each glued to the one before or after
// a random separator, with random digits, letters and hex runs among them.
std::u16string randomText(std::mt19937& rng, size_t pieces) {
  std::u16string text;
  // Two of the eight are empty, so about a quarter of the pieces join directly to what is before
  // them. That also lets the two lone surrogates meet and form a valid pair.
  const std::u16string glue[] = {u"", u"", u" ", u".", u"-", u":", u"@", u"\0"s};
  for (size_t i = 0; i < pieces; ++i) {
    text += glue[rng() % std::size(glue)];
    // One piece in four is a random run; the other three are taken from kPieces.
    switch (rng() % 4) {
      case 0: {  // a run of digits, letters or hex digits
        const std::u16string alphabet = rng() % 2 ? u"0123456789" : u"0123456789abcdefABCDEFxyz";
        // The length, 0 to 19, is drawn once, so a run can be empty.
        for (size_t n = rng() % 20; n > 0; --n) text += alphabet[rng() % alphabet.size()];
        break;
      }
      default:
        text += kPieces[rng() % std::size(kPieces)];
    }
  }
  return text;
}

std::vector<annofind::Hit> hitsOf(const annofind::Detector& detector, const std::u16string& text) {
  std::string error;
  auto search = annofind::Search::detector(detector, error);
  EXPECT_NE(nullptr, search) << error;
  std::vector<annofind::Hit> hits;
  // EXPECT_ does not stop the function, so a null search must be left here before it is used. The
  // failure is already recorded, so two empty results cannot pass unnoticed.
  if (search == nullptr) return hits;
  const std::vector<uint16_t> units(text.begin(), text.end());
  EXPECT_TRUE(search->findAll(units.data(), units.size(), hits, error)) << error;
  return hits;
}

std::string shown(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      // A backslash, "u", four hex digits and the final zero take 7 bytes; a char16_t never needs
      // more than four digits.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out;
}

class DetectorWindows : public ::testing::TestWithParam<uint32_t> {};

TEST_P(DetectorWindows, FindWhatTheWholeTextSearchFinds) {
  std::mt19937 rng(GetParam());
  for (int round = 0; round < 40; ++round) {
    // 20 to 219 pieces.
    const std::u16string text = randomText(rng, 20 + rng() % 200);
    for (const char* name : kDetectors) {
      const annofind::Detector& windowed = *annofind::findDetector(name);
      // Without windows both runs below would be the same search, and their agreement would prove
      // nothing.
      ASSERT_NE(nullptr, windowed.windows) << name;
      // A copy, so that clearing the windows leaves the detector itself as it is for later rounds.
      annofind::Detector whole = windowed;
      whole.windows = nullptr;
      const std::vector<annofind::Hit> want = hitsOf(whole, text), got = hitsOf(windowed, text);
      // Comes before the loop, which indexes both lists by the length of the first.
      ASSERT_EQ(want.size(), got.size()) << name << " in round " << round << ": " << shown(text);
      for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(want[i].start, got[i].start) << name << " hit " << i << ": " << shown(text);
        ASSERT_EQ(want[i].end, got[i].end) << name << " hit " << i << ": " << shown(text);
      }
    }
  }
}

// Each seed is a test of its own: 40 texts, 7 detectors and 2 runs make 560 searches.
INSTANTIATE_TEST_SUITE_P(Seeds, DetectorWindows,
                         ::testing::ValuesIn(store_test::randomSeeds({20261231, 3, 4, 13})));

}  // namespace
