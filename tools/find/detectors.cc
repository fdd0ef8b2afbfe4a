// The detectors. Patterns use [0-9] rather than \d, which under PCRE2_UCP
// would take the digits of every script that the checks do not read.
#include "detectors.h"

#include <cstring>

namespace annofind {
namespace {

bool isDigit(uint16_t c) { return c >= '0' && c <= '9'; }

// The digits of `text`, skipping the separators in `skip`; false when
// another character appears or the count is outside [least, most].
bool digitsOf(const uint16_t* text, size_t length, const char* skip, size_t least, size_t most,
              char* digits, size_t* count) {
  size_t n = 0;
  for (size_t i = 0; i < length; ++i) {
    uint16_t c = text[i];
    if (c < 0x80 && c != 0 && std::strchr(skip, c) != nullptr) continue;
    if (!isDigit(c) || n == most) return false;
    digits[n++] = static_cast<char>(c - '0');
  }
  *count = n;
  return n >= least;
}

const Detector kDetectors[] = {
    {"email",
     "(?<![\\w.%+-])(?<!\\w')[\\w%+-]+(?:[.'][\\w%+-]+)*@[\\w-]+(?:\\.[\\w-]+)*\\.[^\\W\\d_]{2,}"
     "(?![\\w-]|\\.[\\w-])",
     nullptr},
    // International (+ or 00), national with a leading 0, and the
    // North American (555) 123-4567; never the digit groups of a longer
    // number (an IBAN's, say).
    {"phone",
     "(?<![\\w+])(?<![0-9][ .-])"
     "(?:(?:\\+|00)[1-9][0-9]{0,2}(?:[ .-]?\\([0-9]{1,4}\\))?(?:[ .-]?[0-9]{1,5}){2,6}"
     "|\\(0[0-9]{1,4}\\)(?:[ /-]?[0-9]{2,5}){1,4}"
     "|0[0-9]{1,4}(?:[ /-]?[0-9]{2,5}){1,4}"
     "|\\(?[2-9][0-9]{2}\\)?[ .-]?[0-9]{3}[ .-][0-9]{4})"
     "(?!\\w|[./-][0-9])",
     phoneValid},
    // Groups of four with single spaces, or none; the check backtracks to a
    // shorter candidate when capitals follow the number.
    {"iban", "(?<![\\w])[A-Z]{2}[0-9]{2}(?: ?[A-Z0-9]){11,30}(?!\\w)", ibanValid},
    // A whole run of digits with single spaces or hyphens: never part of a
    // longer number.
    {"card", "(?<![0-9])(?<![0-9][ -])[0-9](?:[ -]?[0-9]){12,18}(?![ -]?[0-9])", luhnValid},
    {"ipv4", "(?<![0-9.])[0-9]{1,3}(?:\\.[0-9]{1,3}){3}(?![0-9]|\\.[0-9])", ipv4Valid},
    // Ends before trailing punctuation, as in "(see https://example.org)."
    {"url",
     "(?<![\\w])(?:(?:https?|ftps?)://|www\\.)[^\\s<>\"'\\x{FFFC}\\x{0}]*"
     "[^\\s<>\"'\\x{FFFC}\\x{0}.,;:!?)\\]}]",
     nullptr},
};

}  // namespace

const Detector* findDetector(const char* name) {
  for (const Detector& d : kDetectors)
    if (std::strcmp(d.name, name) == 0) return &d;
  return nullptr;
}

const char* detectorNames() { return "email, phone, iban, card, ipv4, url"; }

bool luhnValid(const uint16_t* text, size_t length) {
  char digits[19];
  size_t n;
  if (!digitsOf(text, length, " -", 13, sizeof digits, digits, &n)) return false;
  int sum = 0;
  for (size_t i = 0; i < n; ++i) {
    int d = digits[n - 1 - i];
    if (i % 2 == 1) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
  }
  return sum % 10 == 0;
}

bool ibanValid(const uint16_t* text, size_t length) {
  char units[34];
  size_t n = 0;
  for (size_t i = 0; i < length; ++i) {
    uint16_t c = text[i];
    if (c == ' ') continue;
    bool letter = c >= 'A' && c <= 'Z';
    if (n == sizeof units || !(letter || isDigit(c))) return false;
    if ((n < 2 && !letter) || (n >= 2 && n < 4 && !isDigit(c))) return false;
    units[n++] = static_cast<char>(c);
  }
  if (n < 15) return false;
  // The country and check digits move to the end; letters count 10 to 35.
  unsigned rest = 0;
  for (size_t k = 0; k < n; ++k) {
    char c = units[(k + 4) % n];
    rest = c <= '9' ? (rest * 10 + static_cast<unsigned>(c - '0')) % 97
                    : (rest * 100 + static_cast<unsigned>(c - 'A' + 10)) % 97;
  }
  return rest == 1;
}

bool ipv4Valid(const uint16_t* text, size_t length) {
  int octets = 0, digits = 0;
  unsigned value = 0;
  for (size_t i = 0; i <= length; ++i) {
    if (i == length || text[i] == '.') {
      if (digits == 0 || value > 255) return false;
      ++octets;
      digits = 0;
      value = 0;
    } else if (isDigit(text[i]) && digits < 3) {
      value = value * 10 + (text[i] - '0');
      ++digits;
    } else {
      return false;
    }
  }
  return octets == 4;
}

bool phoneValid(const uint16_t* text, size_t length) {
  char digits[15];
  size_t n;
  return digitsOf(text, length, " +()./-", 7, sizeof digits, digits, &n);
}

}  // namespace annofind
