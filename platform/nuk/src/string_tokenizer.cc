// StringTokenizer: tokens between delimiter characters, empty ones skipped.
#include "anno/nuk/string_tokenizer.h"

namespace nuk {

StringTokenizer::StringTokenizer(const char* text, const char* delimiters, bool returnDelimiters)
    : text_(text), delimiters_(delimiters), returnDelimiters_(returnDelimiters), position_(0) {}

StringTokenizer::~StringTokenizer() {}

bool StringTokenizer::isDelimiter(char c) const {
  // Delimiters are looked up among their own bytes (NUL is never one: the
  // texts are zero-terminated).
  return delimiters_.indexOf(c, 0) >= 0;
}

int StringTokenizer::skipEmpty(int pos) const {
  if (returnDelimiters_) return pos;  // a delimiter is itself a token
  while (pos < text_.length() && isDelimiter(text_.chars()[pos])) ++pos;
  return pos;
}

bool StringTokenizer::hasMoreTokens() const { return skipEmpty(position_) < text_.length(); }

String StringTokenizer::nextToken() {
  int start = skipEmpty(position_);
  if (start >= text_.length()) {
    position_ = start;
    throw Exception(137, "StringTokenizer.nextToken(): no more tokens");
  }
  const char* s = text_.chars();
  if (returnDelimiters_ && isDelimiter(s[start])) {
    position_ = start + 1;
    return String(s, start, 1);
  }
  int end = start;
  while (end < text_.length() && !isDelimiter(s[end])) ++end;
  position_ = end;
  return String(s, start, end - start);
}

int StringTokenizer::countTokens() const {
  StringTokenizer copy(*this);
  int n = 0;
  while (copy.hasMoreTokens()) {
    copy.nextToken();
    ++n;
  }
  return n;
}

}  // namespace nuk
