// The detectors. They read the detector form of the reader's text, where
// every digit is an ASCII digit, so patterns use [0-9] rather than \d.
// Numbers and addresses end where a word of a spaced script would go on:
// a Latin letter or a digit glued to one makes it part of a word, while
// Chinese, Japanese, Korean, Thai, Lao, Khmer or Burmese text around it
// does not.
#include "detectors.h"

#include <libpsl.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "search.h"

// A letter of a script written without spaces between words, and a
// character of a word in a script written with them.
#define UNSPACED_SCRIPTS \
  "\\p{Han}\\p{Hiragana}\\p{Katakana}\\p{Hangul}\\p{Thai}\\p{Lao}\\p{Khmer}\\p{Myanmar}"
#define UNSPACED "[" UNSPACED_SCRIPTS "]"
#define WORD "[^\\W" UNSPACED_SCRIPTS "]"
// What a URL may hold, and what it may end with (not the punctuation that
// ends a sentence or closes a bracket, as in "(see https://example.org).").
#define URL_CHAR "[^\\s<>\"'\\x{FFFC}\\x{0}]"
#define URL_END "[^\\s<>\"'\\x{FFFC}\\x{0}.,;:!?)\\]}]"

namespace annofind {
namespace {

bool isDigit(uint16_t c) { return c >= '0' && c <= '9'; }
bool isHex(uint16_t c) { return isDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
bool isAlnum(uint16_t c) { return isDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }
bool isSeparator(uint16_t c) { return c == ' ' || c == '-'; }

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

// The length of each country's IBAN, from the IBAN registry.
struct IbanLength {
  char country[3];
  unsigned char length;
};
const IbanLength kIbanLengths[] = {
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22},
    {"BH", 22}, {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24},
    {"DE", 22}, {"DJ", 27}, {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18},
    {"FK", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27},
    {"GT", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27},
    {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20},
    {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MN", 20}, {"MR", 27},
    {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23}, {"PK", 24}, {"PL", 28},
    {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24}, {"SC", 31},
    {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25}, {"SV", 28},
    {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20}, {"YE", 30},
};

size_t ibanLength(const char* country) {
  for (const IbanLength& l : kIbanLengths)
    if (l.country[0] == country[0] && l.country[1] == country[1]) return l.length;
  return 0;
}

// The public suffix list, loaded once: the newer of the system's file and
// the copy built into the library.
const psl_ctx_t* publicSuffixes() {
  static const struct List {
    psl_ctx_t* loaded = psl_latest(nullptr);
    ~List() { psl_free(loaded); }
  } list;
  return list.loaded != nullptr ? list.loaded : psl_builtin();
}

// `text` in lower case, in UTF-8 (as libpsl takes a domain); false for a
// lone surrogate.
bool lowerUtf8(const uint16_t* text, size_t length, std::string& out) {
  for (size_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(text, i, length, c);
    char bytes[U8_MAX_LENGTH];
    int32_t n = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<uint8_t*>(bytes), n, U8_MAX_LENGTH, u_tolower(c), error);
    if (error) return false;
    out.append(bytes, static_cast<size_t>(n));
  }
  return true;
}

// Under a country's two letters a host of two labels is as often a file
// name ("ld.so", "rules.mk", "configure.ac"), except under the few country
// codes sold as generic ones, which no file name ends with ("bit.ly").
bool fileLike(const std::string& host, const char* tld) {
  static const char* const kGeneric[] = {"co", "fm", "io", "ly", "me", "tv"};
  const bool generic = std::any_of(std::begin(kGeneric), std::end(kGeneric),
                                   [&](const char* g) { return std::strcmp(g, tld) == 0; });
  return std::strlen(tld) == 2 && !generic && std::count(host.begin(), host.end(), '.') < 2;
}

// A host without a scheme names a site when its last label is a top-level
// domain of the list and a name is registered under the public suffix:
// "microsoft.com", "bbc.co.uk", not "www.microsoft" ("www" names a host,
// not a site), nor a file name.
bool knownHost(const uint16_t* text, size_t length) {
  std::string host;
  const psl_ctx_t* suffixes = publicSuffixes();
  if (suffixes == nullptr || !lowerUtf8(text, length, host)) return false;
  const char* tld = std::strrchr(host.c_str(), '.');
  if (tld == nullptr ||
      psl_is_public_suffix2(suffixes, tld + 1, PSL_TYPE_ICANN | PSL_TYPE_NO_STAR_RULE) == 0 ||
      fileLike(host, tld + 1))
    return false;
  const char* site = psl_registrable_domain(suffixes, host.c_str());
  return site != nullptr && std::strncmp(site, "www.", 4) != 0;
}

const Detector kDetectors[] = {
    // A local part plain or quoted ("ana lindqvist"@example.org); a
    // top-level domain of letters or in IDNA form (xn--p1ai). In Chinese
    // or Japanese text a plain local part starts after the words around
    // it, and a top-level domain of Latin letters ends before them. Parts
    // and labels as many as an address may have, so that a long run of
    // them is passed over in linear time.
    {"email",
     "(?:(?<!" WORD "|[.%+-])(?<!\\w')(?!" UNSPACED ")[\\w%+-]+(?:[.'][\\w%+-]+){0,63}"
     "|(?<![\\w\"])\"(?:[^\"\\\\\\r\\n]|\\\\[^\\r\\n]){1,64}\")"
     "@[\\w-]+(?:\\.[\\w-]+){0,126}\\.(?:[^\\W\\d_" UNSPACED_SCRIPTS "]{2,}|" UNSPACED "{2,}"
     "|[Xx][Nn]--[A-Za-z0-9-]*[A-Za-z0-9])"
     "(?!" WORD "|-|\\.[\\w-])",
     nullptr, nullptr, emailWindows},
    // International (+ or 00), national with a leading 0, and the
    // North American (555) 123-4567; never the digit groups of a longer
    // number (an IBAN's, say).
    {"phone",
     "(?<!" WORD "|\\+)(?<![0-9][ .-])"
     "(?:(?:\\+|00)[1-9][0-9]{0,2}(?:[ .-]?\\([0-9]{1,4}\\))?(?:[ .-]?[0-9]{1,5}){2,6}"
     "|\\(0[0-9]{1,4}\\)(?:[ /-]?[0-9]{2,5}){1,4}"
     "|0[0-9]{1,4}(?:[ /-]?[0-9]{2,5}){1,4}"
     "|\\(?[2-9][0-9]{2}\\)?[ .-]?[0-9]{3}[ .-][0-9]{4})"
     "(?!" WORD "|[./-][0-9])",
     phoneValid, nullptr, phoneWindows},
    // In any case, with single spaces or hyphens anywhere. After a full
    // group of four, digits that go on make it a longer number, never an
    // IBAN; the check backtracks to a shorter candidate when a word
    // follows the number.
    {"iban",
     "(?<!" WORD ")[A-Za-z]{2}[0-9]{2}(?:[ -]?[A-Za-z0-9]){11,30}"
     "(?!" WORD ")(?!(?<=[ -][A-Za-z0-9]{4})[ -][0-9])",
     ibanValid, nullptr, ibanWindows},
    // A whole run of digits with single spaces or hyphens (up to twenty
    // card numbers long), split into the numbers it holds: never part of
    // a longer number.
    {"card", "(?<!" WORD ")(?<![0-9][ -])[0-9](?:[ -]?[0-9]){12,399}(?![ -]?[0-9])(?!" WORD ")",
     nullptr, cardNumbers, cardWindows},
    {"ipv4", "(?<!" WORD "|\\.)[0-9]{1,3}(?:\\.[0-9]{1,3}){3}(?!" WORD "|\\.[0-9])", ipv4Valid,
     nullptr, ipv4Windows},
    // Full, compressed (2001:db8::1) and with an IPv4 address in its last
    // 32 bits (::ffff:192.0.2.1), with its zone (fe80::1%eth0), always
    // whole.
    {"ipv6",
     "(?<!" WORD "|[:.])(?=[0-9A-Fa-f]{0,4}:)[0-9A-Fa-f:]{2,39}(?:\\.[0-9]{1,3}){0,3}"
     "(?:%[0-9A-Za-z]{1,15})?(?!" WORD "|:[0-9A-Fa-f:]|\\.[0-9])",
     ipv6Valid, nullptr, ipv6Windows},
    // With a scheme, or a host under a known top-level domain with an
    // optional port and path. A host starts in a script written with
    // spaces, so that the text before it in one without stays out.
    {"url",
     "(?<!" WORD ")(?:(?:https?|ftps?)://" URL_CHAR "*" URL_END "|(?<![@.%+-])(?!" UNSPACED
     ")(?:[\\w-]{1,63}\\.){1,126}[\\w-]{2,63}"
     "(?!" WORD "|[@-]|\\.[\\w-])(?::[0-9]{1,5})?(?:[/?#]" URL_CHAR "*" URL_END "|/)?)",
     urlValid, nullptr, urlWindows},
};

}  // namespace

const Detector* findDetector(const char* name) {
  for (const Detector& d : kDetectors)
    if (std::strcmp(d.name, name) == 0) return &d;
  return nullptr;
}

const char* detectorNames() { return "email, phone, iban, card, ipv4, ipv6, url"; }

size_t detectorRank(const Detector& detector) {
  return static_cast<size_t>(&detector - kDetectors);
}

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
    if (isSeparator(c)) continue;
    if (c >= 'a' && c <= 'z') c = static_cast<uint16_t>(c - 'a' + 'A');
    bool letter = c >= 'A' && c <= 'Z';
    if (n == sizeof units || !(letter || isDigit(c))) return false;
    if ((n < 2 && !letter) || (n >= 2 && n < 4 && !isDigit(c))) return false;
    units[n++] = static_cast<char>(c);
  }
  if (n < 4 || n != ibanLength(units)) return false;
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

bool ipv6Valid(const uint16_t* text, size_t length) {
  // A zone after '%' names an interface: letters and digits.
  const uint16_t* end = text + length;
  const uint16_t* zone = std::find(text, end, '%');
  if (zone != end) {
    if (zone + 1 == end || !std::all_of(zone + 1, end, isAlnum)) return false;
    length = static_cast<size_t>(zone - text);
  }
  size_t groups = 0, i = 0;
  bool compressed = length >= 2 && text[0] == ':' && text[1] == ':';
  if (compressed) i = 2;
  while (i < length) {
    size_t end = i;
    while (end < length && isHex(text[end]) && end - i < 5) ++end;
    if (end < length && text[end] == '.') {
      // The last 32 bits as an IPv4 address.
      if (!ipv4Valid(text + i, length - i)) return false;
      groups += 2;
      break;
    }
    if (end == i || end - i > 4) return false;
    ++groups;
    if (end == length) break;
    if (text[end] != ':' || end + 1 == length) return false;
    i = end + 1;
    if (text[i] == ':') {
      if (compressed) return false;
      compressed = true;
      ++i;
    }
  }
  return groups > 0 && (compressed ? groups <= 7 : groups == 8);
}

bool phoneValid(const uint16_t* text, size_t length) {
  char digits[15];
  size_t n;
  return digitsOf(text, length, " +()./-", 7, sizeof digits, digits, &n);
}

bool urlValid(const uint16_t* text, size_t length) {
  for (size_t i = 0; i + 2 < length && text[i] != '.'; ++i)
    if (text[i] == ':' && text[i + 1] == '/' && text[i + 2] == '/') return true;
  size_t host = 0;
  auto endsHost = [](uint16_t c) { return c == ':' || c == '/' || c == '?' || c == '#'; };
  while (host < length && !endsHost(text[host])) ++host;
  return knownHost(text, host);
}

void cardNumbers(const uint16_t* text, size_t length, std::vector<Hit>& parts) {
  // The groups of the run: [start, end) between separators.
  std::vector<Hit> groups;
  for (size_t i = 0; i < length;) {
    size_t end = i;
    while (end < length && !isSeparator(text[end])) ++end;
    groups.push_back({i, end});
    i = end + 1;
  }
  // fewest[g]: the fewest numbers that take groups [0, g); from[g]: where
  // the last of them starts.
  const size_t none = groups.size() + 1;
  std::vector<size_t> fewest(groups.size() + 1, none), from(groups.size() + 1, 0);
  fewest[0] = 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    if (fewest[g] == none) continue;
    size_t digits = 0;
    for (size_t k = g; k < groups.size(); ++k) {
      digits += groups[k].end - groups[k].start;
      if (digits > 19) break;
      const size_t start = groups[g].start, end = groups[k].end;
      if (digits >= 13 && fewest[g] + 1 < fewest[k + 1] && luhnValid(text + start, end - start)) {
        fewest[k + 1] = fewest[g] + 1;
        from[k + 1] = g;
      }
    }
  }
  if (fewest[groups.size()] == none) return;
  const size_t first = parts.size();
  for (size_t g = groups.size(); g > 0; g = from[g])
    parts.push_back({groups[from[g]].start, groups[g - 1].end});
  std::reverse(parts.begin() + static_cast<std::ptrdiff_t>(first), parts.end());
}

}  // namespace annofind
