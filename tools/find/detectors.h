// The built-in detectors of --detect: a pattern each, and a check of what
// a pattern cannot say (check digits, octet values, digit counts), run on
// every candidate the pattern finds.
#ifndef ANNO_FIND_DETECTORS_H
#define ANNO_FIND_DETECTORS_H

#include <cstddef>
#include <cstdint>

namespace annofind {

// A check of a candidate: its UTF-16 units. True when it is a hit.
using Check = bool (*)(const uint16_t* text, size_t length);

struct Detector {
  const char* name;
  const char* pattern;  // PCRE2 syntax, compiled with PCRE2_UTF | PCRE2_UCP
  Check check;          // null: the pattern alone decides
};

// The detector of that name, or null.
const Detector* findDetector(const char* name);
// "email, phone, iban, card, ipv4, url": the names, for messages.
const char* detectorNames();

// The checks, on a candidate's text (separators allowed where the pattern
// allows them).
bool luhnValid(const uint16_t* text, size_t length);   // card: 13 to 19 digits, Luhn sum
bool ibanValid(const uint16_t* text, size_t length);   // 15 to 34 characters, mod 97 = 1
bool ipv4Valid(const uint16_t* text, size_t length);   // four octets of at most 255
bool phoneValid(const uint16_t* text, size_t length);  // 7 to 15 digits

}  // namespace annofind

#endif  // ANNO_FIND_DETECTORS_H
