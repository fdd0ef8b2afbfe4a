// The windows of each detector (see detectors.cc for the patterns they
// serve). Classes of units here are supersets of what the patterns
// consume: every unit above ASCII counts as one a pattern may consume, so
// only ASCII decides where a window ends.
#include "candidates.h"

#include <algorithm>

namespace annofind {
namespace {

// Past the end of the units a match consumes its lookaheads read at most
// two characters of two units each.
constexpr size_t kAhead = 4;
// A quoted local part: two quotes around at most 64 characters or escape
// pairs, three units at most each.
constexpr size_t kQuotedLocal = 2 + 64 * 3;
// An IBAN: four units, then at most 30 characters each after a separator.
constexpr size_t kIbanRead = 4 + 30 * 2 + kAhead;

bool isDigit(uint16_t c) { return c >= '0' && c <= '9'; }
bool isLetter(uint16_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool isAlnum(uint16_t c) { return isDigit(c) || isLetter(c); }
// \w, or a unit of a character beyond ASCII.
bool isWordish(uint16_t c) { return c >= 0x80 || isAlnum(c) || c == '_'; }

// A stretch of the units a pattern can consume: every match lies inside
// one, and holds at least `least` of its anchors.
template <class InRun, class Anchor>
bool runWindows(const uint16_t* text, size_t length, size_t from, InRun inRun, Anchor anchor,
                size_t least, Window& window) {
  for (size_t at = from; at < length;) {
    while (at < length && !anchor(text, length, at)) ++at;
    if (at == length) return false;
    size_t start = at;
    while (start > 0 && inRun(text[start - 1])) --start;
    size_t end = start, anchors = 0;
    for (; end < length && inRun(text[end]); ++end) anchors += anchor(text, length, end) ? 1 : 0;
    if (anchors >= least) {
      window = {start, end, std::min(length, end + kAhead), end};
      return true;
    }
    at = std::max(end, at + 1);
  }
  return false;
}

bool digitAt(const uint16_t* text, size_t, size_t at) { return isDigit(text[at]); }

// An address: a local part, plain or quoted, before the '@' and a domain
// after it.
bool localUnit(uint16_t c) {
  return isWordish(c) || c == '%' || c == '+' || c == '-' || c == '.' || c == '\'';
}
bool domainUnit(uint16_t c) { return isWordish(c) || c == '-' || c == '.'; }

// Where a match through the '@' at `at` may begin (`at` when nowhere).
size_t localStart(const uint16_t* text, size_t at) {
  if (at > 0 && text[at - 1] == '"') return at > kQuotedLocal ? at - kQuotedLocal : 0;
  size_t start = at;
  while (start > 0 && localUnit(text[start - 1])) --start;
  return start;
}

// The end of what a match through the '@' at `at` reads.
size_t domainRead(const uint16_t* text, size_t length, size_t at) {
  size_t end = at + 1;
  while (end < length && domainUnit(text[end])) ++end;
  return std::min(length, end + kAhead);
}

}  // namespace

bool emailWindows(const uint16_t* text, size_t length, size_t from, Window& window) {
  for (size_t at = from; at < length; ++at) {
    at = static_cast<size_t>(std::find(text + at, text + length, '@') - text);
    if (at == length) return false;
    const size_t start = localStart(text, at);
    if (start == at) continue;
    window = {start, at, domainRead(text, length, at), at + 1};
    // A quoted local part reaches back further than the window's end: the
    // window takes in every later address whose quoted part may begin in
    // it, and the addresses before that one, so that windows stay in order.
    size_t read = window.read;
    for (size_t k = at + 1; k < length && k < window.end + kQuotedLocal; ++k) {
      if (text[k] != '@') continue;
      read = std::max(read, domainRead(text, length, k));
      if (text[k - 1] == '"')
        window = {std::min(window.start, localStart(text, k)), k, read, k + 1};
    }
    return true;
  }
  return false;
}

bool phoneWindows(const uint16_t* text, size_t length, size_t from, Window& window) {
  auto inRun = [](uint16_t c) {
    return isDigit(c) || c == ' ' || c == '+' || c == '(' || c == ')' || c == '.' || c == '/' ||
           c == '-';
  };
  return runWindows(text, length, from, inRun, digitAt, 7, window);  // the check's least
}

bool ibanWindows(const uint16_t* text, size_t length, size_t from, Window& window) {
  // Every IBAN begins with two letters and two digits.
  for (size_t at = from; at + 4 <= length; ++at) {
    if (isDigit(text[at + 3]) && isDigit(text[at + 2]) && isLetter(text[at + 1]) &&
        isLetter(text[at])) {
      window = {at, at + 1, std::min(length, at + kIbanRead), at + 1};
      return true;
    }
  }
  return false;
}

bool cardWindows(const uint16_t* text, size_t length, size_t from, Window& window) {
  auto inRun = [](uint16_t c) { return isDigit(c) || c == ' ' || c == '-'; };
  return runWindows(text, length, from, inRun, digitAt, 13, window);
}

bool ipv4Windows(const uint16_t* text, size_t length, size_t from, Window& window) {
  auto inRun = [](uint16_t c) { return isDigit(c) || c == '.'; };
  return runWindows(text, length, from, inRun, digitAt, 4, window);
}

bool ipv6Windows(const uint16_t* text, size_t length, size_t from, Window& window) {
  // Two colons at least: "::" or the seven of eight groups.
  auto inRun = [](uint16_t c) { return isAlnum(c) || c == ':' || c == '.' || c == '%'; };
  auto colon = [](const uint16_t* t, size_t, size_t at) { return t[at] == ':'; };
  return runWindows(text, length, from, inRun, colon, 2, window);
}

bool urlWindows(const uint16_t* text, size_t length, size_t from, Window& window) {
  // Not a space, a quote, an angle bracket or U+0000, which no URL holds.
  auto inRun = [](uint16_t c) {
    return !(c == ' ' || (c >= '\t' && c <= '\r') || c == '<' || c == '>' || c == '"' ||
             c == '\'' || c == 0);
  };
  // A host has a dot before a label; a URL with a scheme has "://".
  auto anchor = [](const uint16_t* t, size_t n, size_t at) {
    if (at + 1 >= n) return false;
    if (t[at] == '.') return isWordish(t[at + 1]) || t[at + 1] == '-';
    return t[at] == ':' && t[at + 1] == '/' && at + 2 < n && t[at + 2] == '/';
  };
  return runWindows(text, length, from, inRun, anchor, 1, window);
}

}  // namespace annofind
