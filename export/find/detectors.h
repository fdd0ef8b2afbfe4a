// The built-in detectors of --detect: a pattern each, and a check of what
// a pattern cannot say (check digits, octet values, digit counts, the
// length of a country's IBAN, known top-level domains), run on every
// candidate the pattern finds. Detectors read the reader's text in its
// detector form (see reader_text.h): ASCII digits, spaces and hyphens.
#ifndef ANNO_FIND_DETECTORS_H
#define ANNO_FIND_DETECTORS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "candidates.h"

namespace annofind {

struct Hit;

// A check of a candidate: its UTF-16 units. True when it is a hit.
using Check = bool (*)(const uint16_t* text, size_t length);
// The hits within a match: units of the match, in order, not overlapping.
using Split = void (*)(const uint16_t* text, size_t length, std::vector<Hit>& parts);

struct Detector {
  const char* name;
  const char* pattern;  // PCRE2 syntax, compiled with PCRE2_UTF | PCRE2_UCP
  Check check;          // null: the pattern alone decides
  Split split;          // null: a match is one hit
  Windows windows;      // where its matches can be; null: anywhere
};

// The detector of that name, or null.
const Detector* findDetector(const char* name);
// "email, phone, iban, card, ipv4, ipv6, url": the names, for messages.
const char* detectorNames();
// The rank of a detector among all: of two that find the same span, the
// lower rank keeps it.
size_t detectorRank(const Detector& detector);

// The checks, on a candidate's text (separators allowed where the pattern
// allows them).
bool luhnValid(const uint16_t* text, size_t length);   // card: 13 to 19 digits, Luhn sum
bool ibanValid(const uint16_t* text, size_t length);   // the country's length, mod 97 = 1
bool ipv4Valid(const uint16_t* text, size_t length);   // four octets of at most 255
bool ipv6Valid(const uint16_t* text, size_t length);   // eight groups, or fewer with "::"
bool phoneValid(const uint16_t* text, size_t length);  // 7 to 15 digits
bool urlValid(const uint16_t* text, size_t length);    // a scheme, or a known top-level domain

// A run of digit groups as card numbers: the fewest Luhn-valid numbers of
// 13 to 19 digits, each of whole groups, that together take every group of
// the run; none when there is no such split.
void cardNumbers(const uint16_t* text, size_t length, std::vector<Hit>& parts);

}  // namespace annofind

#endif  // ANNO_FIND_DETECTORS_H
