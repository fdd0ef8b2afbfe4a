// The JSON grammar check (see anno/nuk/json_syntax.h): a walk without
// recursion that stops at the first fault and records it.
#include "anno/nuk/json_syntax.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "utf8_decode.h"

namespace nuk {

namespace {

// Checks a JSON text byte by byte with a small state machine and records the first fault it meets.
// run() keeps the caller's fault record and enters check(), which skips whitespace and hands over
// to the step for state_ until one yields a result. The steps share the cursor i_ and the stack of
// open containers, so nesting grows the vector and not the call stack. Helpers return true for a
// fault and false for success, with i_ then past what they read. A GrammarCheck serves one text,
// since nothing resets its cursor or state.
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAlnum(unsigned char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isWhitespace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
int hexValue(unsigned char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decimal digits (no sign) of a JSON integer compared with a limit given
// as digits: true when digits > limit.
bool exceeds(const unsigned char* digits, size_t count, const char* limit) {
  // Comparing lengths first avoids any conversion that could overflow. This needs digits without
  // leading zeros, which checkNumber has already refused. With equal lengths, byte order is
  // numeric order: 18446744073709551616 has the limit's 20 digits and exceeds it at the last one.
  size_t limitLen = std::strlen(limit);
  if (count != limitLen) return count > limitLen;
  return std::memcmp(digits, limit, count) > 0;
}

// Whether a number of JSON (the bytes of one, no integer) overflows a
// double: out of range and its first significant digit's decimal exponent
// above 0 (underflow is accepted).
bool overflowsDouble(const std::string& token, size_t intDigits) {
  double value = 0;
  auto result = std::from_chars(token.data(), token.data() + token.size(), value);
  // from_chars gives the same error for values too large and too small, so the rest works out the
  // magnitude from the text.
  if (result.ec != std::errc::result_out_of_range) return false;
  const bool negative = token[0] == '-';
  size_t e = token.find_first_of("eE");
  std::string mantissa = token.substr(
      negative ? 1 : 0, (e == std::string::npos ? token.size() : e) - (negative ? 1 : 0));
  // Decimal exponent of the first integer digit, lowered by one for each zero before the first
  // significant digit. For 0.001e400 it starts at 0, drops to -3 and ends at 397, an overflow;
  // 1e-400 ends at -400 and is accepted.
  long long exponent = static_cast<long long>(intDigits) - 1;
  bool significant = false;
  for (char d : mantissa) {
    if (d == '.') continue;
    if (d != '0') {
      significant = true;
      break;
    }
    --exponent;
  }
  if (e != std::string::npos) {
    // Saturate very long exponents.
    const char* x = token.c_str() + e + 1;
    bool minus = *x == '-';
    if (*x == '+' || *x == '-') ++x;
    long long v = 0;
    // Once v passes 100000000 further digits are ignored, so v stays below about a billion and
    // cannot overflow.
    for (; *x; ++x) v = v > 100000000 ? v : v * 10 + (*x - '0');
    exponent += minus ? -v : v;
  }
  return significant && exponent > 0;
}

class GrammarCheck {
 public:
  // The text is borrowed and must outlive the check; the options are copied.
  GrammarCheck(const unsigned char* p, size_t n, const JSONSyntaxOptions& options)
      : p_(p), n_(n), options_(options) {}

  // The fault record is written only when a fault is found, so a well-formed text leaves it as it
  // was.
  bool run(JSONSyntaxFault* fault) {
    fault_ = fault;
    return check();
  }

 private:
  struct Open {
    unsigned char bracket;  // '[' or '{'
    size_t offset;          // where it opened
  };
  // What is due next. kValue also covers the place right after '[', where mayClose_ additionally
  // admits ']'.
  enum State { kValue, kKey, kColon, kAfterValue };

  // Always returns true, so callers can report and leave in one statement. The record is reset
  // first, which is why failAt and failSurrogate set their extra fields after this call. The
  // container named is the innermost one still open.
  bool fail(JSONFaultKind kind, size_t at, size_t end = 0) {
    *fault_ = JSONSyntaxFault();
    fault_->kind = kind;
    fault_->offset = at;
    fault_->end = end;
    if (!stack_.empty()) {
      fault_->container = stack_.back().bracket;
      fault_->containerOffset = stack_.back().offset;
    }
    return true;
  }
  bool failAt(JSONFaultKind kind, JSONExpected expected) {
    fail(kind, i_);
    fault_->expected = expected;
    return true;
  }
  bool failSurrogate(JSONFaultKind kind, int unit) {
    fail(kind, i_);
    fault_->unit = static_cast<uint16_t>(unit);
    return true;
  }
  void skipWhitespace() {
    while (i_ < n_ && isWhitespace(p_[i_])) ++i_;
  }
  // The text's end or a character that cannot stand where `expected` is due.
  bool missing(JSONExpected expected) {
    return failAt(i_ >= n_ ? JSONFaultKind::kEnd : JSONFaultKind::kUnexpected, expected);
  }

  bool check() {
    // Tested once, before whitespace is skipped, so only a mark at the very start gets this fault
    // kind.
    if (n_ >= 3 && p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF)
      return fail(JSONFaultKind::kByteOrderMark, 0);
    for (;;) {
      skipWhitespace();
      std::optional<bool> found;
      switch (state_) {
        case kValue:
          found = atValue();
          break;
        case kKey:
          found = atKey();
          break;
        case kColon:
          found = atColon();
          break;
        case kAfterValue:
          found = afterValue();
          break;
      }
      if (found) return *found;
    }
  }

  // Each step reads what its state expects at i_: true when it found a
  // fault, false when the text ended well formed, nothing to go on.
  std::optional<bool> atValue() {
    if (i_ >= n_) return missing(JSONExpected::kValue);
    unsigned char c = p_[i_];
    // In this state mayClose_ is set only right after '[', since a key clears it before its value.
    // Hence [] passes, while in [1,] the 1 has cleared the flag and the ']' is reported as a
    // missing value.
    if (mayClose_ && c == ']') {
      stack_.pop_back();
      ++i_;
      mayClose_ = false;
      state_ = kAfterValue;
      return std::nullopt;
    }
    mayClose_ = false;
    if (c == '[' || c == '{') {
      // Tested before the push, so exactly maxDepth containers may be open. With a limit of 2, [[[
      // fails at offset 2 and the fault names the second bracket as its container.
      if (stack_.size() >= options_.maxDepth) return fail(JSONFaultKind::kTooDeep, i_);
      stack_.push_back(Open{c, i_});
      ++i_;
      mayClose_ = true;
      state_ = c == '[' ? kValue : kKey;
      return std::nullopt;
    }
    if (c == '"') {
      if (checkString()) return true;
    } else if (c == '-' || isDigit(c)) {
      // A word of letters goes to checkLiteral, so True is reported as a bad literal and not as an
      // unexpected character.
      if (checkNumber()) return true;
    } else if (isAlnum(c)) {
      if (checkLiteral()) return true;
    } else {
      return missing(JSONExpected::kValue);
    }
    state_ = kAfterValue;
    return std::nullopt;
  }

  std::optional<bool> atKey() {
    // Right after '{' a '}' is also acceptable, and the fault says so. After a comma only a name
    // is, so {"a":1,} fails at the '}'.
    const JSONExpected expected =
        mayClose_ ? JSONExpected::kMemberNameOrClose : JSONExpected::kMemberName;
    if (i_ < n_ && mayClose_ && p_[i_] == '}') {
      stack_.pop_back();
      ++i_;
      mayClose_ = false;
      state_ = kAfterValue;
      return std::nullopt;
    }
    if (i_ >= n_ || p_[i_] != '"') return missing(expected);
    if (checkString()) return true;
    mayClose_ = false;
    state_ = kColon;
    return std::nullopt;
  }

  std::optional<bool> atColon() {
    if (i_ >= n_ || p_[i_] != ':') return missing(JSONExpected::kColon);
    ++i_;
    state_ = kValue;
    return std::nullopt;
  }

  std::optional<bool> afterValue() {
    if (stack_.empty()) {
      // The only place where the walk ends without a fault: the top-level value is complete and
      // only whitespace followed it.
      if (i_ >= n_) return false;  // well formed
      return missing(JSONExpected::kNothing);
    }
    if (i_ >= n_) return missing(JSONExpected::kCommaOrClose);
    unsigned char c = p_[i_];
    bool isArray = stack_.back().bracket == '[';
    if (c == ',') {
      ++i_;
      state_ = isArray ? kValue : kKey;
      return std::nullopt;
    }
    if (c == (isArray ? ']' : '}')) {
      // state_ stays kAfterValue, because the closed container is itself a finished value of the
      // one around it.
      stack_.pop_back();
      ++i_;
      return std::nullopt;
    }
    return missing(JSONExpected::kCommaOrClose);
  }

  // A string starting at the '"' at i_; on success i_ is past its end.
  bool checkString() {
    size_t start = i_++;
    for (;;) {
      // Reported at the opening quote, since the end of the text says little about which string
      // was left open.
      if (i_ >= n_) return fail(JSONFaultKind::kUnterminatedString, start);
      unsigned char c = p_[i_];
      if (c == '"') {
        ++i_;
        return false;
      }
      if (c == '\\') {
        if (checkEscape(start)) return true;
        continue;
      }
      if (c < 0x20) return fail(JSONFaultKind::kControlCharacter, i_);
      if (c >= 0x80) {
        // Gets all the remaining bytes as its bound, so a sequence cut off by the end of the text
        // yields 0 and is a fault at its lead byte.
        int len = internal::validUTF8SequenceLength(p_ + i_, n_ - i_);
        if (len == 0) return fail(JSONFaultKind::kInvalidUTF8, i_);
        i_ += static_cast<size_t>(len);
        continue;
      }
      ++i_;
    }
  }

  // Four hex digits at j; -1 when they are not there.
  int hex4(size_t j) const {
    // Checked before any read, as j may already lie at or past the end.
    if (j + 4 > n_) return -1;
    int v = 0;
    for (size_t k = 0; k < 4; ++k) {
      int h = hexValue(p_[j + k]);
      if (h < 0) return -1;
      v = v * 16 + h;
    }
    return v;
  }

  bool checkEscape(size_t stringStart) {
    if (i_ + 1 >= n_) return fail(JSONFaultKind::kUnterminatedString, stringStart);
    unsigned char e = p_[i_ + 1];
    // strchr also matches the terminating zero of its list, so a NUL byte after the backslash has
    // to be excluded separately.
    if (std::strchr("\"\\/bfnrt", e) && e != 0) {
      i_ += 2;
      return false;
    }
    if (e != 'u') return fail(JSONFaultKind::kInvalidEscape, i_);
    int cp = hex4(i_ + 2);
    if (cp < 0) return fail(JSONFaultKind::kShortUnicodeEscape, i_);
    // A valid pair is consumed whole below, so a low surrogate met here has no high one before it.
    if (cp >= 0xDC00 && cp <= 0xDFFF) return failSurrogate(JSONFaultKind::kLoneLowSurrogate, cp);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      int low = (i_ + 7 < n_ && p_[i_ + 6] == '\\' && p_[i_ + 7] == 'u') ? hex4(i_ + 8) : -1;
      if (low < 0xDC00 || low > 0xDFFF) return failSurrogate(JSONFaultKind::kLoneHighSurrogate, cp);
      i_ += 12;
      return false;
    }
    i_ += 6;
    return false;
  }

  // A number starting at i_ ('-' or a digit).
  bool checkNumber() {
    size_t start = i_;
    bool negative = p_[i_] == '-';
    if (negative) ++i_;
    if (i_ >= n_ || !isDigit(p_[i_])) return fail(JSONFaultKind::kMinusWithoutDigit, start);
    size_t intStart = i_;
    if (p_[i_] == '0') {
      ++i_;
      // The end passed is just past the zero: for -012 the fault runs from 0 to 2.
      if (i_ < n_ && isDigit(p_[i_])) return fail(JSONFaultKind::kLeadingZero, start, i_);
    } else {
      while (i_ < n_ && isDigit(p_[i_])) ++i_;
    }
    size_t intDigits = i_ - intStart;
    bool isInteger = true;
    if (i_ < n_ && p_[i_] == '.') {
      isInteger = false;
      ++i_;
      if (i_ >= n_ || !isDigit(p_[i_])) return fail(JSONFaultKind::kPointWithoutDigit, start);
      while (i_ < n_ && isDigit(p_[i_])) ++i_;
    }
    if (i_ < n_ && (p_[i_] == 'e' || p_[i_] == 'E')) {
      isInteger = false;
      ++i_;
      if (i_ < n_ && (p_[i_] == '+' || p_[i_] == '-')) ++i_;
      if (i_ >= n_ || !isDigit(p_[i_])) return fail(JSONFaultKind::kExponentWithoutDigit, start);
      while (i_ < n_ && isDigit(p_[i_])) ++i_;
    }
    // Catches text glued to a complete number, such as 12ab or 1.2.3; the end marks the first byte
    // that does not belong.
    if (i_ < n_ && (isAlnum(p_[i_]) || p_[i_] == '.' || p_[i_] == '+' || p_[i_] == '-'))
      return fail(JSONFaultKind::kNumberRunsOn, start, i_);
    if (!options_.numberRanges) return false;
    if (isInteger) {
      // Negative integers must fit a signed 64-bit value, others an unsigned one. So
      // 9223372036854775808 is accepted, but -9223372036854775809 is not.
      if (negative ? exceeds(p_ + intStart, intDigits, "9223372036854775808")
                   : exceeds(p_ + intStart, intDigits, "18446744073709551615"))
        return fail(JSONFaultKind::kIntegerRange, start, i_);
      return false;
    }
    std::string token(reinterpret_cast<const char*>(p_ + start), i_ - start);
    if (overflowsDouble(token, intDigits)) return fail(JSONFaultKind::kDoubleRange, start, i_);
    return false;
  }

  // true, false or null at i_.
  bool checkLiteral() {
    size_t start = i_;
    size_t end = i_;
    while (end < n_ && isAlnum(p_[end])) ++end;
    // Stays at start when no literal matches. For nullx it becomes start + 4 while the word ends
    // at start + 5, so the fault marks where the valid part stops. The word has at least one
    // character, so equality with end means an exact match.
    size_t literalEnd = start;
    for (const char* lit : {"true", "false", "null"}) {
      size_t len = std::strlen(lit);
      if (end - start >= len && std::memcmp(p_ + start, lit, len) == 0) literalEnd = start + len;
    }
    if (literalEnd == end) {
      i_ = end;
      return false;
    }
    return fail(JSONFaultKind::kLiteral, start, literalEnd);
  }

  const unsigned char* p_;
  size_t n_;
  JSONSyntaxOptions options_;
  // Never exceeds n_; each advance follows a bounds check.
  size_t i_ = 0;
  std::vector<Open> stack_;
  State state_ = kValue;
  bool mayClose_ = false;  // just after '[' or '{': the container may end
  JSONSyntaxFault* fault_ = nullptr;
};

}  // namespace

// Returns true when a fault was found; fault must then point to a record that can be written.
bool findJSONSyntaxFault(const unsigned char* text, size_t length, const JSONSyntaxOptions& options,
                         JSONSyntaxFault* fault) {
  GrammarCheck check(text, length, options);
  return check.run(fault);
}

}  // namespace nuk
