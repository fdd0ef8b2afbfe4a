// The detectors' checks, and what each detector finds in running text:
// check digits, octet values and digit counts decide, and a failed check
// lets the match fall back to a shorter candidate where one is valid.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "detectors.h"
#include "finder.h"
#include "search.h"

namespace {

using namespace std::string_literals;

// Runs the detectors at three depths and compares the results with tables of cases. Check
// functions get one candidate string and answer whether it holds; a single Search scans running
// text; and a Finder runs a comma-separated list of detectors over text that may hold hidden or
// look-alike characters. A last randomized test splits known secrets and expects them back whole.
// The texts go in as UTF-16 units, one vector element per char16_t, so the start and end of a hit
// can be used directly to cut the stretch out of the original string.
std::vector<uint16_t> units(const std::u16string& s) { return {s.begin(), s.end()}; }

// The text is a plain pointer, so the conversion to std::u16string stops at the first U+0000.
// Cases with hidden units therefore belong in SeenCase, which stores a string with its length.
struct CheckCase {
  annofind::Check check;
  const char16_t* text;
  bool valid;
};

class DetectorCheck : public ::testing::TestWithParam<CheckCase> {};

// The check gets the whole string as its candidate; no search runs here. A failure thus points at
// the rule itself, and not at a pattern that chose the wrong stretch.
TEST_P(DetectorCheck, DecidesAsTheRuleSays) {
  std::vector<uint16_t> t = units(GetParam().text);
  // The empty case passes a size of zero with a data pointer that may be null, so a check has to
  // decide from the size before it reads a unit. The message narrows each unit to a char, which
  // stays readable because the cases are ASCII.
  EXPECT_EQ(GetParam().valid, GetParam().check(t.data(), t.size()))
      << std::string(t.begin(), t.end());
}

// Luhn doubles every second digit from the right. For 4111111111111111 the doubled digits give 8 +
// 7 * 2 = 22 and the others 8, so the sum is 30 and holds; with a final 2 it is 31, and with the
// last two digits as 21 it is 32. The strings of 12 and 20 zeros sum to 0, which also divides by
// 10, so it is the digit count alone that can reject them.
INSTANTIATE_TEST_SUITE_P(
    Luhn, DetectorCheck,
    ::testing::Values(CheckCase{annofind::luhnValid, u"4111111111111111", true},
                      CheckCase{annofind::luhnValid, u"4111 1111 1111 1111", true},
                      CheckCase{annofind::luhnValid, u"4111-1111-1111-1111", true},
                      CheckCase{annofind::luhnValid, u"378282246310005", true},  // 15 digits
                      CheckCase{annofind::luhnValid, u"6011000990139424", true},
                      CheckCase{annofind::luhnValid, u"4222222222222", true},      // 13 digits
                      CheckCase{annofind::luhnValid, u"4111111111111112", false},  // last digit
                      CheckCase{annofind::luhnValid, u"4111111111111121", false},  // swapped pair
                      CheckCase{annofind::luhnValid, u"000000000000", false},      // 12 digits
                      CheckCase{annofind::luhnValid, u"00000000000000000000", false},  // 20 digits
                      CheckCase{annofind::luhnValid, u"4111 1111 1111 111x", false},
                      CheckCase{annofind::luhnValid, u"", false}));

// The rule moves the first four characters to the end, reads letters as 10 to 35 and wants a
// remainder of 1 modulo 97. NO9386011117947 becomes 86011117947 2324 93, which leaves 1. Check
// digits 98 in place of 89 add 9 and leave 10; 86 takes 3 away and leaves 95. Length is a separate
// rule, by country: the GB case that lacks its last digit has 21 characters where GB has 22.
// Spaces, hyphens and case do not count.
INSTANTIATE_TEST_SUITE_P(
    Mod97, DetectorCheck,
    ::testing::Values(
        CheckCase{annofind::ibanValid, u"DE89370400440532013000", true},
        CheckCase{annofind::ibanValid, u"DE89 3704 0044 0532 0130 00", true},
        CheckCase{annofind::ibanValid, u"GB82WEST12345698765432", true},
        CheckCase{annofind::ibanValid, u"NO9386011117947", true},  // 15, the shortest
        CheckCase{annofind::ibanValid, u"LC55HEMM000100010012001200023015", true},  // 32
        CheckCase{annofind::ibanValid, u"DE89370400440532013001", false},
        CheckCase{annofind::ibanValid, u"DE98370400440532013000", false},
        CheckCase{annofind::ibanValid, u"GB82WEST1234569876543", false},
        CheckCase{annofind::ibanValid, u"de89370400440532013000", true},  // any case
        CheckCase{annofind::ibanValid, u"DE89-3704-0044-0532-0130-00", true},
        CheckCase{annofind::ibanValid, u"DE86370400440532013000", false},  // mod 97
        CheckCase{annofind::ibanValid, u"DE863704004405320130", false},  // mod 97 holds, DE has 22
        CheckCase{annofind::ibanValid, u"XX89370400440532013000", false},  // no such country
        CheckCase{annofind::ibanValid, u"D989370400440532013000", false},
        CheckCase{annofind::ibanValid, u"DEX9370400440532013000", false},
        CheckCase{annofind::ibanValid, u"NO938601111794", false},                          // 14
        CheckCase{annofind::ibanValid, u"DE8937040044053201300000000000000000", false}));  // 36

// An address has exactly four parts, none empty, each from 0 to 255. The value 256 is tried in the
// first and in the last place, so a check that skips either end shows up. The string with a final
// dot has an empty fourth part and fails like the one with two dots in a row.
INSTANTIATE_TEST_SUITE_P(Ipv4Octets, DetectorCheck,
                         ::testing::Values(CheckCase{annofind::ipv4Valid, u"192.168.0.1", true},
                                           CheckCase{annofind::ipv4Valid, u"0.0.0.0", true},
                                           CheckCase{annofind::ipv4Valid, u"255.255.255.255", true},
                                           CheckCase{annofind::ipv4Valid, u"256.1.1.1", false},
                                           CheckCase{annofind::ipv4Valid, u"1.1.1.256", false},
                                           CheckCase{annofind::ipv4Valid, u"999.1.1.1", false},
                                           CheckCase{annofind::ipv4Valid, u"1.2.3", false},
                                           CheckCase{annofind::ipv4Valid, u"1.2.3.4.5", false},
                                           CheckCase{annofind::ipv4Valid, u"1..3.4", false},
                                           CheckCase{annofind::ipv4Valid, u"1.2.3.", false},
                                           CheckCase{annofind::ipv4Valid, u"1000.2.3.4", false}));

// Digits alone count towards the limits of 7 and 15: "+44 20 7946 0958" has 2 + 2 + 4 + 4 = 12,
// and "(555) 123-4567" has 10. The sign, spaces, brackets and hyphens are allowed but add nothing.
// A letter makes the candidate invalid even when its seven digits would be enough.
INSTANTIATE_TEST_SUITE_P(
    PhoneDigits, DetectorCheck,
    ::testing::Values(CheckCase{annofind::phoneValid, u"+44 20 7946 0958", true},
                      CheckCase{annofind::phoneValid, u"(555) 123-4567", true},
                      CheckCase{annofind::phoneValid, u"0301234", true},             // 7
                      CheckCase{annofind::phoneValid, u"030123", false},             // 6
                      CheckCase{annofind::phoneValid, u"+123456789012345", true},    // 15
                      CheckCase{annofind::phoneValid, u"+1234567890123456", false},  // 16
                      CheckCase{annofind::phoneValid, u"0301234x", false}));

struct FindCase {
  const char* detector;
  const char16_t* text;
  // Expected stretches in the order in which they stand in the text; an empty list means that the
  // detector must find nothing.
  std::vector<std::u16string> found;
};

class DetectorFind : public ::testing::TestWithParam<FindCase> {};

// The vectors are compared as wholes, so a missing hit, an extra one, a wrong order or a boundary
// that is off by one unit all fail the case.
TEST_P(DetectorFind, FindsExactlyTheCandidatesThatHold) {
  const FindCase& c = GetParam();
  std::string error;
  // The result of the lookup is dereferenced at once, so a case has to name a detector that
  // exists.
  auto search = annofind::Search::detector(*annofind::findDetector(c.detector), error);
  ASSERT_NE(nullptr, search) << error;
  std::vector<uint16_t> text = units(c.text);
  std::vector<annofind::Hit> hits;
  // A false result means that the search itself failed, for which error has the text. Finding
  // nothing is a success with no hits, as the cases with an empty list need.
  ASSERT_TRUE(search->findAll(text.data(), text.size(), hits, error)) << error;
  std::vector<std::u16string> found;
  for (const annofind::Hit& h : hits) found.emplace_back(c.text + h.start, c.text + h.end);
  EXPECT_EQ(c.found, found) << c.detector;
}

// The neighbours of a match matter as much as the match. Closing brackets, commas and full stops
// after an address stay out of it, and 1.2.3.4.5 gives nothing, not its first four parts. The date
// 2024-01-05 has 8 digits, enough for the phone check, so something other than the digit count has
// to refuse it. AND after the IBAN has letters that an IBAN may also contain, yet the hit must end
// before it.
INSTANTIATE_TEST_SUITE_P(
    Detectors, DetectorFind,
    ::testing::Values(
        FindCase{"email",
                 u"Zoë <zoë.o'neil@example.org>, bob@mail.example.co.uk.",
                 {u"zoë.o'neil@example.org", u"bob@mail.example.co.uk"}},
        FindCase{"email",
                 u"To: a.b+tag@example.org; \U0001F600x@y.de\r\nno@tld and @example.org",
                 {u"a.b+tag@example.org", u"x@y.de"}},
        FindCase{"email", u"Ünïcødé ünïcødé@bücher.example", {u"ünïcødé@bücher.example"}},
        FindCase{"card", u"4111 1111 1111 1111 and 4111 1111 1111 1112", {u"4111 1111 1111 1111"}},
        // Never a part of a longer number.
        FindCase{"card", u"94111111111111111 and 41111111111111119", {}},
        FindCase{
            "iban", u"pay DE89 3704 0044 0532 0130 00 AND more", {u"DE89 3704 0044 0532 0130 00"}},
        FindCase{
            "iban", u"GB82WEST12345698765432, DE89370400440532013001", {u"GB82WEST12345698765432"}},
        FindCase{"ipv4",
                 u"10.0.0.1. 999.1.1.1 1.2.3.4.5 255.255.255.255",
                 {u"10.0.0.1", u"255.255.255.255"}},
        FindCase{"phone",
                 u"Call +44 20 7946 0958, (555) 123-4567 or 030 1234567; not 2024-01-05",
                 {u"+44 20 7946 0958", u"(555) 123-4567", u"030 1234567"}},
        // Not the digit groups of a longer number, such as an IBAN's.
        FindCase{"phone", u"pay DE89 3704 0044 0532 0130 00, 1. 030 1234567", {u"030 1234567"}},
        FindCase{"url",
                 u"(see https://example.org/a?b=1). www.example.com, ftp://x.org/f.txt",
                 {u"https://example.org/a?b=1", u"www.example.com", u"ftp://x.org/f.txt"}}));

// The stored stretches the detectors of `list` find in `text`, and the
// detector that keeps each.
void findThrough(const char* list, const std::u16string& text, std::vector<std::u16string>& found,
                 std::vector<std::string>& by) {
  // The finder is used in a fixed order: take the list, compile, then find.
  annofind::Finder finder;
  std::string error;
  // A failing ASSERT_ leaves just this function, not the test that called it, and it requires a
  // function returning void. Results therefore go out through found and by, and after a failure
  // the caller goes on to compare whatever they hold, which is nothing at this point.
  ASSERT_TRUE(finder.take(anno::kDetect, list, error)) << error;
  ASSERT_TRUE(finder.compile(error)) << error;
  // The names must stay in the order of the list, because the search number of a hit is used below
  // as an index into them.
  std::vector<std::string> names;
  for (std::string rest = list; !rest.empty();) {
    // Without a further comma, find gives npos and the minimum turns it into the end of the
    // string. For "card,phone" the first round takes "card" at comma 4 and leaves "phone"; the
    // second has comma 5, and erasing 6 characters of 5 is cut to what is there, so the loop ends.
    size_t comma = std::min(rest.find(','), rest.size());
    names.push_back(rest.substr(0, comma));
    rest.erase(0, comma + 1);
  }
  std::vector<annofind::Finder::Found> hits;
  std::vector<size_t> counts;
  ASSERT_TRUE(finder.find(units(text), hits, counts, error)) << error;
  for (const annofind::Finder::Found& f : hits) {
    // The range refers to the text as it was passed in, so the stretch is cut from there with its
    // hidden units and its original character forms. substr takes a length, hence the subtraction.
    found.push_back(text.substr(f.hit.start, f.hit.end - f.hit.start));
    by.push_back(names.at(f.search));
  }
}

// What the detectors find through the finder, in the text a reader sees:
// hidden text (U+0000, as the engine's text delivers it) and invisible
// characters taken out, digits of every script, full-width forms, and
// the spaces and hyphens of numbers read as such. Each hit is the stored
// stretch, hidden and invisible positions inside it included.
struct SeenCase {
  // Becomes part of the test's name, so it must be unique within its suite and hold just letters,
  // digits or underscores. Different suites may share a name, as NoBreakSpaces does.
  const char* name;
  // Comma-separated without spaces, since the names are cut at the commas as they stand. The order
  // can decide a case: of two detectors that claim the same stretch, the first one listed keeps
  // it.
  const char* detectors;
  // A string with its own length, because U+0000 occurs inside some texts. Such literals need the
  // s suffix; without it the conversion from a pointer would end at the first U+0000 and the case
  // would test a shorter text.
  std::u16string text;
  std::vector<std::u16string> found;
  std::vector<std::string> by = {};  // the detector that keeps each, when told
};

// GoogleTest prints a parameter through this operator when there is one. A failing case then shows
// its name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const SeenCase& c) { return out << c.name; }

class DetectorSees : public ::testing::TestWithParam<SeenCase> {};

TEST_P(DetectorSees, FindsTheseStoredStretches) {
  const SeenCase& c = GetParam();
  std::vector<std::u16string> found;
  std::vector<std::string> by;
  findThrough(c.detectors, c.text, found, by);
  EXPECT_EQ(c.found, found);
  // An empty list means that the case does not say who keeps the stretches, so the detectors are
  // not compared. A case that cares has to name one for each expected stretch.
  if (!c.by.empty()) {
    EXPECT_EQ(c.by, by);
  }
}

std::string seenName(const ::testing::TestParamInfo<SeenCase>& info) { return info.param.name; }

// A run of `piece` over 4 million units: deep enough that a pattern
// repeating a group without bound stops at its stack limit.
std::u16string longRun(const std::u16string& piece) {
  // Whole pieces are appended, so the run never ends inside one: "a." goes in 2,000,000 times and
  // "a-1." 1,000,000 times. An empty piece would never reach the limit, and the loop would not
  // end.
  std::u16string run;
  while (run.size() < 4'000'000) run += piece;
  return run;
}

INSTANTIATE_TEST_SUITE_P(
    Email, DetectorSees,
    ::testing::Values(SeenCase{"HiddenSplit",
                               "email",
                               u"Mail ana.lind\0\0qvist@example.org now"s,
                               {u"ana.lind\0\0qvist@example.org"s}},
                      SeenCase{"SoftHyphen",
                               "email",
                               u"ana.lind\u00ADqvist@example.org",
                               {u"ana.lind\u00ADqvist@example.org"}},
                      SeenCase{"ZeroWidthSpace",
                               "email",
                               u"<ana.lind\u200Bqvist@example.org>",
                               {u"ana.lind\u200Bqvist@example.org"}},
                      SeenCase{"WordJoinerAndBidi",
                               "email",
                               u"ana\u2060.lindqvist@exam\u2066ple.org",
                               {u"ana\u2060.lindqvist@exam\u2066ple.org"}},
                      SeenCase{"QuotedLocalPart",
                               "email",
                               u"write to \"ana lindqvist\"@example.org.",
                               {u"\"ana lindqvist\"@example.org"}},
                      // Its quoted local part holds an address of its own.
                      SeenCase{"QuotedAroundAnAddress",
                               "email",
                               u"write \"x y@a.org\"@b.org now",
                               {u"\"x y@a.org\"@b.org"}},
                      SeenCase{"IdnaTopLevelDomain",
                               "email",
                               u"ana@example.xn--p1ai, bo@xn--bcher-kva.example",
                               {u"ana@example.xn--p1ai", u"bo@xn--bcher-kva.example"}},
                      SeenCase{"FullWidth",
                               "email",
                               u"\uFF41\uFF4E\uFF41\uFF20\uFF45\uFF58\uFF41\uFF4D\uFF50\uFF4C\uFF45"
                               u"\uFF0E\uFF4F\uFF52\uFF47",
                               {u"\uFF41\uFF4E\uFF41\uFF20\uFF45\uFF58\uFF41\uFF4D\uFF50\uFF4C"
                                u"\uFF45\uFF0E\uFF4F\uFF52\uFF47"}},
                      SeenCase{"InChinese",
                               "email",
                               u"\u8BF7\u8054\u7CFBana@example.org\u786E\u8BA4",
                               {u"ana@example.org"}},
                      SeenCase{"AfterALongRunOfParts",
                               "email",
                               longRun(u"a.") + u" ana@example.org",
                               {u"ana@example.org"}},
                      SeenCase{"NotAddresses",
                               "email",
                               u"\"quoted\"@no, @example.org, a@b, \"\"@example.org",
                               {}}),
    seenName);

// Full-width and Arabic-Indic digits, the full-width plus sign and several kinds of space are read
// as their plain forms, while the expected stretch keeps the characters as stored. In HiddenInside
// the two hidden units and the soft hyphen fall within the number and are part of the hit. A
// letter directly before or after the number rules it out altogether.
INSTANTIATE_TEST_SUITE_P(
    Phone, DetectorSees,
    ::testing::Values(
        SeenCase{"FullWidthNational",
                 "phone",
                 u"\u96FB\u8A71\uFF1A\uFF10\uFF13\uFF0D\uFF11\uFF12\uFF13\uFF14\uFF0D\uFF15\uFF16"
                 u"\uFF17\uFF18\u3067\u3059",
                 {u"\uFF10\uFF13\uFF0D\uFF11\uFF12\uFF13\uFF14\uFF0D\uFF15\uFF16\uFF17\uFF18"}},
        SeenCase{"FullWidthInternational",
                 "phone",
                 u"\uFF0B\uFF18\uFF16\u3000\uFF11\uFF13\uFF18\u3000\uFF11\uFF12\uFF13\uFF14\u3000"
                 u"\uFF15\uFF16\uFF17\uFF18",
                 {u"\uFF0B\uFF18\uFF16\u3000\uFF11\uFF13\uFF18\u3000\uFF11\uFF12\uFF13\uFF14\u3000"
                  u"\uFF15\uFF16\uFF17\uFF18"}},
        SeenCase{"NoBreakSpaces",
                 "phone",
                 u"+44\u00A020\u00A07946\u00A00958",
                 {u"+44\u00A020\u00A07946\u00A00958"}},
        SeenCase{"NarrowAndThinSpaces",
                 "phone",
                 u"+44\u202F20\u20097946 0958",
                 {u"+44\u202F20\u20097946 0958"}},
        SeenCase{"NonBreakingHyphens", "phone", u"(555) 123\u20114567", {u"(555) 123\u20114567"}},
        SeenCase{"ArabicIndicDigits",
                 "phone",
                 u"\u0647\u0627\u062A\u0641 \u0660\u0663\u0660 "
                 u"\u0661\u0662\u0663\u0664\u0665\u0666\u0667",
                 {u"\u0660\u0663\u0660 \u0661\u0662\u0663\u0664\u0665\u0666\u0667"}},
        SeenCase{"HiddenInside", "phone", u"030 12\0\0\u00AD34567"s, {u"030 12\0\0\u00AD34567"s}},
        SeenCase{"InsideAWord", "phone", u"ref030 1234567 and 030 1234567x", {}}),
    seenName);

// What follows a complete IBAN decides. ES has 24 characters, so in WordAfter the hit ends before
// BIC, although letters could be read as one more group; in NotWhenDigitsGoOn the same 24 are
// followed by more digits and nothing is reported. CountryLength shows it for NO with 15: the
// second number has 16 and is dropped, not shortened.
INSTANTIATE_TEST_SUITE_P(
    Iban, DetectorSees,
    ::testing::Values(
        SeenCase{"LowerCase",
                 "iban",
                 u"iban de89 3704 0044 0532 0130 00.",
                 {u"de89 3704 0044 0532 0130 00"}},
        SeenCase{
            "Hyphens", "iban", u"DE89-3704-0044-0532-0130-00", {u"DE89-3704-0044-0532-0130-00"}},
        SeenCase{"NoBreakSpaces",
                 "iban",
                 u"DE89\u00A03704\u00A00044\u00A00532\u00A00130\u00A000",
                 {u"DE89\u00A03704\u00A00044\u00A00532\u00A00130\u00A000"}},
        SeenCase{"WordAfter",
                 "iban",
                 u"ES91 2100 0418 4502 0005 1332 BIC CAIXESBB",
                 {u"ES91 2100 0418 4502 0005 1332"}},
        // The first 20 characters pass mod 97, but DE has 22.
        SeenCase{"NotAShorterPrefix", "iban", u"DE86 3704 0044 0532 0130 00", {}},
        // A valid IBAN whose digits go on is a longer number.
        SeenCase{"NotWhenDigitsGoOn", "iban", u"ES91 2100 0418 4502 0005 1332 7777", {}},
        SeenCase{"NotInAWord", "iban", u"xDE89370400440532013000", {}},
        SeenCase{"CountryLength",
                 "iban",
                 u"NO93 8601 1117 947, NO93 8601 1117 9471",
                 {u"NO93 8601 1117 947"}}),
    seenName);

// TwoGroupedInOneRun has 32 digits with equal spacing, and both halves are valid cards, so the run
// is split. NotInALongerRun also starts with a valid card, but the two digits left over are none,
// and nothing is found. The text of HiddenInside is written as two literals because digits
// straight after \0 would be read as part of one octal escape, so \011 would replace the hidden
// unit and the digits.
INSTANTIATE_TEST_SUITE_P(
    Card, DetectorSees,
    ::testing::Values(
        SeenCase{"TwoWithASpaceBetween",
                 "card",
                 u"4111111111111111 4012888888881881",
                 {u"4111111111111111", u"4012888888881881"}},
        SeenCase{"TwoGroupedInOneRun",
                 "card",
                 u"4111 1111 1111 1111 4012 8888 8888 1881",
                 {u"4111 1111 1111 1111", u"4012 8888 8888 1881"}},
        SeenCase{"SoftHyphens",
                 "card",
                 u"4111\u00AD1111\u00AD1111\u00AD1111",
                 {u"4111\u00AD1111\u00AD1111\u00AD1111"}},
        SeenCase{"NoBreakSpaces",
                 "card",
                 u"4111\u00A01111\u202F1111\u20091111",
                 {u"4111\u00A01111\u202F1111\u20091111"}},
        SeenCase{"FullWidthDigits",
                 "card",
                 u"\uFF14\uFF11\uFF11\uFF11\u3000\uFF11\uFF11\uFF11\uFF11\u3000\uFF11\uFF11\uFF11"
                 u"\uFF11\u3000\uFF11\uFF11\uFF11\uFF11",
                 {u"\uFF14\uFF11\uFF11\uFF11\u3000\uFF11\uFF11\uFF11\uFF11\u3000\uFF11\uFF11\uFF11"
                  u"\uFF11\u3000\uFF11\uFF11\uFF11\uFF11"}},
        SeenCase{"ArabicIndicDigits",
                 "card",
                 u"\u0664\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661"
                 u"\u0661\u0661\u0661",
                 {u"\u0664\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661"
                  u"\u0661\u0661\u0661"}},
        // Digits beyond U+FFFF: two units each, one digit each.
        SeenCase{
            "MathematicalDigits",
            "card",
            u"\U0001D7D2\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF"
            u"\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF.",
            {u"\U0001D7D2\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF"
             u"\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF\U0001D7CF"}},
        SeenCase{"HiddenInside",
                 "card",
                 u"4111 11\0\0"
                 u"11 1111 1111"s,
                 {u"4111 11\0\0"
                  u"11 1111 1111"s}},
        SeenCase{"NotInALongerRun", "card", u"4111 1111 1111 1111 12", {}},
        SeenCase{"CardNumberInChinese",
                 "card",
                 u"\u5361\u53F74111111111111111\u3002",
                 {u"4111111111111111"}}),
    seenName);

// Latin letters and the underscore touching an address rule it out, while brackets, an equals sign
// and Chinese characters do not. Full-width dots separate the octets as plain ones do.
INSTANTIATE_TEST_SUITE_P(
    Ipv4, DetectorSees,
    ::testing::Values(
        SeenCase{"NotInsideAWord", "ipv4", u"text192.168.1.1 192.168.1.2x _10.0.0.1", {}},
        SeenCase{"AtWordBoundaries",
                 "ipv4",
                 u"(192.168.1.1), ip=10.0.0.1.",
                 {u"192.168.1.1", u"10.0.0.1"}},
        SeenCase{"AfterChinese", "ipv4", u"\u5730\u5740192.168.1.1\u3002", {u"192.168.1.1"}},
        SeenCase{"FullWidth",
                 "ipv4",
                 u"\uFF11\uFF19\uFF12\uFF0E\uFF11\uFF16\uFF18\uFF0E\uFF10\uFF0E\uFF11",
                 {u"\uFF11\uFF19\uFF12\uFF0E\uFF11\uFF16\uFF18\uFF0E\uFF10\uFF0E\uFF11"}}),
    seenName);

INSTANTIATE_TEST_SUITE_P(
    Ipv6, DetectorSees,
    ::testing::Values(
        SeenCase{"Full",
                 "ipv6",
                 u"host 2001:0db8:85a3:0000:0000:8a2e:0370:7334 up",
                 {u"2001:0db8:85a3:0000:0000:8a2e:0370:7334"}},
        SeenCase{"Compressed",
                 "ipv6",
                 u"at 2001:db8::1. Or ::1, fe80:: and 2001:DB8:0:0:8:800:200C:417A",
                 {u"2001:db8::1", u"::1", u"fe80::", u"2001:DB8:0:0:8:800:200C:417A"}},
        SeenCase{"MappedIpv4", "ipv6", u"from ::ffff:192.0.2.1 on", {u"::ffff:192.0.2.1"}},
        SeenCase{"EmbeddedIpv4",
                 "ipv6",
                 u"64:ff9b::192.0.2.33 and 1:2:3:4:5:6:1.2.3.4",
                 {u"64:ff9b::192.0.2.33", u"1:2:3:4:5:6:1.2.3.4"}},
        SeenCase{"ColonAfter", "ipv6", u"address 2001:db8::1: done", {u"2001:db8::1"}},
        SeenCase{
            "Zone", "ipv6", u"fe80::7:8%eth0 or fe80::1%1.", {u"fe80::7:8%eth0", u"fe80::1%1"}},
        SeenCase{"NotAddresses",
                 "ipv6",
                 u"12:30:45, 00:1A:2B:3C:4D:5E, 1:2:3:4:5:6:7:8:9, 2001:db8::1::2, ::, "
                 u"std::vector, x2001:db8::1, ::ffff:192.0.2.256",
                 {}}),
    seenName);

INSTANTIATE_TEST_SUITE_P(
    Url, DetectorSees,
    ::testing::Values(
        SeenCase{"WithoutScheme", "url", u"visit microsoft.com today", {u"microsoft.com"}},
        SeenCase{"WithoutSchemeWithPath",
                 "url",
                 u"see MICROSOFT.COM/en-us/store?x=1. And bbc.co.uk:8080/.",
                 {u"MICROSOFT.COM/en-us/store?x=1", u"bbc.co.uk:8080/"}},
        SeenCase{"UnknownTopLevelDomain",
                 "url",
                 u"www.microsoft, www.example.invalidtld, co.uk, 1.2.3, e.g. this",
                 {}},
        SeenCase{
            "CountryDomainsOfThreeLabels",
            "url",
            u"google.co.il, www.spiegel.de, mail.example.de, example.io, bit.ly/x; not ld.so, "
            u"rules.mk/x, spiegel.de",
            {u"google.co.il", u"www.spiegel.de", u"mail.example.de", u"example.io", u"bit.ly/x"}},
        SeenCase{"WwwUnderAKnownDomain",
                 "url",
                 u"www.example.com, www.bbc.co.uk",
                 {u"www.example.com", u"www.bbc.co.uk"}},
        SeenCase{
            "NotTheDomainOfAnAddress", "url", u"ana@example.org, ana.lindqvist@example.org", {}},
        SeenCase{"HiddenInside", "url", u"micro\0\0soft.com"s, {u"micro\0\0soft.com"s}},
        SeenCase{"AfterALongRunOfLabels",
                 "url",
                 longRun(u"a-1.") + u" microsoft.com",
                 {u"microsoft.com"}},
        SeenCase{"InChinese", "url", u"\u8BBF\u95EEmicrosoft.com\u4E86\u89E3", {u"microsoft.com"}},
        SeenCase{"WithScheme",
                 "url",
                 u"(https://example.invalidtld/a), ftp://x.org/f.txt",
                 {u"https://example.invalidtld/a", u"ftp://x.org/f.txt"}}),
    seenName);

// Of detectors that claim one stretch, or one inside another's, one keeps
// it: the wider, or of two alike the first of the list of names; stretches
// that only overlap stay with both.
INSTANTIATE_TEST_SUITE_P(
    Claims, DetectorSees,
    ::testing::Values(
        // Its 13 digits pass the Luhn check too.
        SeenCase{"PhoneNotAlsoCard",
                 "card,phone",
                 u"+86 138 1234 5678",
                 {u"+86 138 1234 5678"},
                 {"phone"}},
        SeenCase{"CardAloneTakesIt", "card", u"+86 138 1234 5678", {u"86 138 1234 5678"}},
        SeenCase{"MappedIpv6NotAlsoIpv4",
                 "ipv4,ipv6",
                 u"::ffff:192.0.2.1 and 192.0.2.2",
                 {u"::ffff:192.0.2.1", u"192.0.2.2"},
                 {"ipv6", "ipv4"}},
        SeenCase{"AddressInAUrl",
                 "email,url",
                 u"https://example.org/?to=ana@example.org ana@example.org",
                 {u"https://example.org/?to=ana@example.org", u"ana@example.org"},
                 {"url", "email"}},
        SeenCase{"IbanNotAlsoCardOrPhone",
                 "phone,card,iban",
                 u"DE89 3704 0044 0532 0130 00",
                 {u"DE89 3704 0044 0532 0130 00"},
                 {"iban"}}),
    seenName);

// Secrets of every detector, split at random inner places by hidden runs
// and invisible characters, among filler text: each is found once, whole,
// by its own detector, from its first stored unit to its last.
TEST(DetectorSplitRandom, FindsEverySecretWholeWhereverItIsSplit) {
  // The order here is the order in the text, and the hits are compared in that order. The url
  // detector appears twice, once with a scheme and once with a bare domain, as these are found
  // under different conditions.
  const std::vector<std::pair<std::string, std::u16string>> secrets = {
      {"email", u"ana.lindqvist@example.org"},
      {"card", u"4111 1111 1111 1111"},
      {"iban", u"DE89 3704 0044 0532 0130 00"},
      {"ipv6", u"2001:db8::7"},
      {"ipv4", u"192.0.2.1"},
      {"phone", u"+44 20 7946 0958"},
      {"url", u"https://example.org/a"},
      {"url", u"microsoft.com"}};
  // The entries with U+0000 need the s suffix, or they would become empty strings and split
  // nothing. Some entries are two units long, so a gap may be wider than one position.
  const std::u16string splits[] = {u"\0\0"s,  u"\u00AD", u"\u200B", u"\u200D",      u"\u2060",
                                   u"\uFEFF", u"\u202E", u"\0"s,    u"\u2066\u2069"};
  // A fixed seed gives the same sequence on every run and platform, since the standard defines
  // this generator's output, so a failing round can be repeated.
  std::mt19937 rng(20);
  for (int round = 0; round < 200; ++round) {
    std::u16string text = u"Start: ";
    std::vector<std::pair<std::string, std::u16string>> want;
    for (const auto& secret : secrets) {
      std::u16string stored;
      for (size_t i = 0; i < secret.second.size(); ++i) {
        // Splits go between units, never before the first or after the last, so stored is exactly
        // the stretch a hit has to cover. Each inner gap is split with a chance of one in four:
        // the e-mail address has 25 units and 24 gaps, so about 6 splits. No secret has a
        // surrogate pair, so going unit by unit cannot cut a character in two.
        if (i > 0 && rng() % 4 == 0) stored += splits[rng() % std::size(splits)];
        stored += secret.second[i];
      }
      text += stored + u" and ";
      want.emplace_back(secret.first, stored);
    }
    std::vector<std::u16string> found;
    std::vector<std::string> by;
    // All detectors run together, so this also covers their competing claims: the digits of the
    // IBAN must not come back as a phone number, nor the domain of the address as a url.
    findThrough("email,phone,iban,card,ipv4,ipv6,url", text, found, by);
    std::vector<std::pair<std::string, std::u16string>> got;
    // findThrough adds to both vectors once for each hit, so they have the same length and the
    // same index means the same hit.
    for (size_t i = 0; i < found.size(); ++i) got.emplace_back(by[i], found[i]);
    // Comparing the whole lists also fails on a hit in the filler words or on a secret reported in
    // two pieces.
    ASSERT_EQ(want, got) << "round " << round;
  }
}

}  // namespace
