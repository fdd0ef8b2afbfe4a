// A non-recursive JSON grammar check that stops at the first error. It only
// runs after the DOM parser refused a fixture, to name the place.
#include "json_syntax.h"

#include <cstring>
#include <vector>

#include "anno/nuk/utf8_decoder.h"

namespace engine {

namespace {

// Walks a JSON text once and records the first place that breaks the grammar. run() drives a loop
// over three states (a value, a member name, or whatever follows a value) and calls the scan
// methods, which advance the shared position past one token. Nesting lives in a stack of open
// brackets instead of recursion, so deep input cannot exhaust the call stack. A scan method
// returns false through fail(), which fills the caller's error, and run() then stops at once. The
// text is borrowed and must outlive the scanner.
class Scanner {
 public:
  Scanner(const char* s, size_t n) : s_(s), n_(n) {}

  bool run(JsonSyntaxError* error);

 private:
  enum class Next { Value, Key, AfterValue };

  void skipSpace() {
    while (pos_ < n_ &&
           (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n')) {
      ++pos_;
    }
  }
  bool fail(const char* what, size_t at) {
    error_->offset = at;
    error_->what = what;
    return false;
  }
  // Includes the bounds check, so after a true result the caller may read that character directly.
  bool isDigit(size_t at) const { return at < n_ && s_[at] >= '0' && s_[at] <= '9'; }
  bool isHex(size_t at) const {
    if (at >= n_) return false;
    char c = s_[at];
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }
  // The unit of a \uXXXX escape at `at`.
  bool hexEscape(size_t at, uint32_t* unit) const {
    // Changes no position, so it can also probe for a second escape after the first.
    if (at + 1 >= n_ || s_[at] != '\\' || s_[at + 1] != 'u') return false;
    *unit = 0;
    for (size_t k = 2; k < 6; ++k) {
      if (!isHex(at + k)) return false;
      char c = s_[at + k];
      // Setting bit 0x20 lowers a letter's case: 'F' becomes 'f', which gives 15.
      uint32_t digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      *unit = *unit * 16 + digit;
    }
    return true;
  }
  bool scanString();
  bool scanNumber();
  bool scanLiteral();
  bool scanValue(Next* next);

  const char* s_;
  size_t n_;
  size_t pos_ = 0;
  std::vector<char> open_;  // '{' or '[' of every enclosing container
  JsonSyntaxError* error_ = nullptr;
};

bool Scanner::scanString() {
  // Kept because an unterminated string is reported at its opening quote, not at the end of the
  // text.
  size_t quote = pos_++;
  while (pos_ < n_) {
    unsigned char c = static_cast<unsigned char>(s_[pos_]);
    if (c == '"') {
      ++pos_;
      return true;
    }
    if (c < 0x20) return fail("control character in a string", pos_);
    if (c != '\\') {
      ++pos_;
      continue;
    }
    // A backslash as the last byte has nothing to escape, so the string counts as unterminated.
    if (pos_ + 1 >= n_) break;
    char e = s_[pos_ + 1];
    if (e == 'u') {
      uint32_t unit = 0;
      if (!hexEscape(pos_, &unit)) return fail("invalid \\u escape", pos_);
      uint32_t low = 0;
      bool paired = unit >= 0xD800 && unit <= 0xDBFF && hexEscape(pos_ + 6, &low) &&
                    low >= 0xDC00 && low <= 0xDFFF;
      if (unit >= 0xD800 && unit <= 0xDFFF && !paired) {
        return fail("lone surrogate in a \\u escape", pos_);
      }
      pos_ += paired ? 12 : 6;
    } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' ||
               e == 't') {
      pos_ += 2;
    } else {
      return fail("invalid escape in a string", pos_);
    }
  }
  return fail("unterminated string", quote);
}

// Expects a character at the position. Errors point to the number's start. A leading zero ends the
// integer part, so in "01" the scan stops before the 1 and run() refuses the rest.
bool Scanner::scanNumber() {
  size_t start = pos_;
  if (s_[pos_] == '-') ++pos_;
  if (!isDigit(pos_)) return fail("invalid number", start);
  if (s_[pos_] == '0') {
    ++pos_;
  } else {
    while (isDigit(pos_)) ++pos_;
  }
  if (pos_ < n_ && s_[pos_] == '.') {
    ++pos_;
    if (!isDigit(pos_)) return fail("invalid number", start);
    while (isDigit(pos_)) ++pos_;
  }
  if (pos_ < n_ && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < n_ && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
    if (!isDigit(pos_)) return fail("invalid number", start);
    while (isDigit(pos_)) ++pos_;
  }
  return true;
}

bool Scanner::scanLiteral() {
  for (const char* word : {"true", "false", "null"}) {
    size_t len = std::strlen(word);
    // Compares only the word's length: "nullx" passes here, and run() then rejects the x.
    if (n_ - pos_ >= len && std::memcmp(s_ + pos_, word, len) == 0) {
      pos_ += len;
      return true;
    }
  }
  return fail("invalid literal", pos_);
}

// One value, or the opening of a container; *next says what follows.
bool Scanner::scanValue(Next* next) {
  skipSpace();
  if (pos_ >= n_) return fail("unexpected end of input, expected a value", pos_);
  char c = s_[pos_];
  *next = Next::AfterValue;
  if (c == '{' || c == '[') {
    ++pos_;
    skipSpace();
    // An empty container is closed here and never pushed. This is the only place where a closing
    // bracket may follow an opening one, so "[1,]" fails: after a comma a value is required.
    if (pos_ < n_ && s_[pos_] == (c == '{' ? '}' : ']')) {
      ++pos_;
      return true;
    }
    open_.push_back(c);
    *next = c == '{' ? Next::Key : Next::Value;
    return true;
  }
  if (c == '"') return scanString();
  if (c == '-' || (c >= '0' && c <= '9')) return scanNumber();
  if (c == 't' || c == 'f' || c == 'n') return scanLiteral();
  return fail("unexpected character, expected a value", pos_);
}

bool Scanner::run(JsonSyntaxError* error) {
  error_ = error;
  // UTF-8 is checked for the whole text first, so an encoding error is reported even when a
  // grammar error stands before it.
  size_t bad = nuk::UTF8Decoder::decodeStrict(s_, n_, nullptr);
  if (bad != n_) return fail("invalid UTF-8", bad);
  Next next = Next::Value;
  // For "[1,2" the bracket is pushed, 1, the comma and 2 are consumed, and the loop fails at
  // offset 4 with "expected ',' or ']'".
  for (;;) {
    if (next == Next::Value) {
      if (!scanValue(&next)) return false;
      continue;
    }
    skipSpace();
    if (next == Next::Key) {
      if (pos_ >= n_ || s_[pos_] != '"') {
        return fail("expected a member name in double quotes", pos_);
      }
      if (!scanString()) return false;
      skipSpace();
      if (pos_ >= n_ || s_[pos_] != ':') return fail("expected ':'", pos_);
      ++pos_;
      next = Next::Value;
      continue;
    }
    if (open_.empty()) {
      if (pos_ < n_) return fail("unexpected text after the document", pos_);
      return true;
    }
    char close = open_.back() == '{' ? '}' : ']';
    if (pos_ < n_ && s_[pos_] == ',') {
      ++pos_;
      next = open_.back() == '{' ? Next::Key : Next::Value;
    } else if (pos_ < n_ && s_[pos_] == close) {
      ++pos_;
      // The state stays AfterValue, since the closed container is itself a complete value of the
      // one around it.
      open_.pop_back();
    } else {
      return fail(close == '}' ? "expected ',' or '}'" : "expected ',' or ']'", pos_);
    }
  }
}

}  // namespace

bool findJsonSyntaxError(const char* json, size_t length, JsonSyntaxError* error) {
  return !Scanner(json, length).run(error);
}

std::string describeJsonPlace(const char* json, size_t length, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < length; ++i) {
    if (json[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(json[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace engine
