// The detectors' checks, and what each detector finds in running text:
// check digits, octet values and digit counts decide, and a failed check
// lets the match fall back to a shorter candidate where one is valid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detectors.h"
#include "search.h"

namespace {

// Tests the detectors at two levels. The DetectorCheck tables hand one whole candidate to a check
// function and compare its verdict, which pins down lengths, separators and check digits. The
// DetectorFind table runs complete searches over running text, where the pattern, the check and
// the characters around a candidate decide together. Both convert their char16_t literals with
// this function, because the checks and the search take uint16_t units with a length.
std::vector<uint16_t> units(const std::u16string& s) { return {s.begin(), s.end()}; }

// The check function is part of the case, so one test body serves all four tables.
struct CheckCase {
  annofind::Check check;
  const char16_t* text;
  bool valid;
};

class DetectorCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(DetectorCheck, DecidesAsTheRuleSays) {
  std::vector<uint16_t> t = units(GetParam().text);
  EXPECT_EQ(GetParam().valid, GetParam().check(t.data(), t.size()))
      << std::string(t.begin(), t.end());
}

// Counting from the right, every second digit is doubled and the digits are summed; the total must
// divide by 10. 4111111111111111 gives 8 + 7 × 2 + 8 × 1 = 30. With a last digit of 2 the total is
// 31, and with 21 at the end it is 32. The rows of zeros add up to 0 and would pass the sum, so
// they are refused for their length alone. Spaces and hyphens are skipped, but a letter refuses
// the candidate.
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

// The first four characters move to the end, letters become numbers from A = 10 to Z = 35, and the
// remainder by 97 must be 1. For the first case that is 370400440532013000131489, where 1314
// stands for DE. Lower-case letters are not folded, and the two country letters and two check
// digits must each be of their kind. Spaces do not count towards the length.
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
        CheckCase{annofind::ibanValid, u"de89370400440532013000", false},
        CheckCase{annofind::ibanValid, u"D989370400440532013000", false},
        CheckCase{annofind::ibanValid, u"DEX9370400440532013000", false},
        CheckCase{annofind::ibanValid, u"NO938601111794", false},                          // 14
        CheckCase{annofind::ibanValid, u"DE8937040044053201300000000000000000", false}));  // 36

// An address has exactly four parts, none empty and none above 255. The value 256 stands once in
// the first and once in the last part, so a check that skipped either end would be noticed.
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

// Only digits are counted, and 7 to 15 of them are accepted. "+44 20 7946 0958" has 12 and "(555)
// 123-4567" has 10. The last case has enough digits and fails because of its letter.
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
  // The expected matches in the order of the text; an empty list means that nothing may be found.
  std::vector<std::u16string> found;
};

class DetectorFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(DetectorFind, FindsExactlyTheCandidatesThatHold) {
  const FindCase& c = GetParam();
  std::string error;
  // The result of the lookup is dereferenced at once, so every case has to name a detector that
  // exists.
  auto search = annofind::Search::detector(*annofind::findDetector(c.detector), error);
  ASSERT_NE(nullptr, search) << error;
  std::vector<uint16_t> text = units(c.text);
  std::vector<annofind::Hit> hits;
  ASSERT_TRUE(search->findAll(text.data(), text.size(), hits, error)) << error;
  std::vector<std::u16string> found;
  // A hit is a half-open range of UTF-16 units, so its offsets can be added directly to the
  // literal. An emoji before a match moves it by two.
  for (const annofind::Hit& h : hits) found.emplace_back(c.text + h.start, c.text + h.end);
  // The lists are compared whole, so an extra, missing or reordered hit fails as well as a wrong
  // border.
  EXPECT_EQ(c.found, found) << c.detector;
}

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

}  // namespace
