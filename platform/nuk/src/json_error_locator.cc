// The JSON fault locator's grammar check (see json_error_locator.h): it
// stops at the first fault and says what it is.
#include "json_error_locator.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "utf8_decode.h"

namespace nuk {
namespace internal {

namespace {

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

// How a character appears in a message: 'x' for visible ASCII, a quoted
// UTF-8 character, U+XXXX for control characters, "byte 0xXX" for bytes
// that are not UTF-8.
std::string showChar(const unsigned char* p, size_t n) {
  char buf[48];
  unsigned char c = p[0];
  if (c > 0x20 && c < 0x7F) {
    std::snprintf(buf, sizeof buf, "'%c'", c);
  } else if (c == ' ') {
    return "a space";
  } else if (c < 0x20 || c == 0x7F) {
    const char* name = c == '\t'   ? " (tab)"
                       : c == '\n' ? " (line feed)"
                       : c == '\r' ? " (carriage return)"
                       : c == 0    ? " (NUL)"
                                   : "";
    std::snprintf(buf, sizeof buf, "U+%04X%s", c, name);
  } else {
    int len = validUTF8SequenceLength(p, n);
    if (len == 0) {
      std::snprintf(buf, sizeof buf, "byte 0x%02X", c);
    } else {
      // The character itself (it may be invisible) and its code point.
      uint16_t units[2] = {0, 0};
      decodeUTF8(p, static_cast<size_t>(len), units);
      uint32_t cp = units[0];
      if (cp >= 0xD800 && cp <= 0xDBFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (units[1] - 0xDC00u);
      std::snprintf(buf, sizeof buf, " (U+%04X)", static_cast<unsigned>(cp));
      return "'" + std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(len)) + "'" +
             buf;
    }
  }
  return buf;
}

// Decimal digits (no sign) of a JSON integer compared with a limit given
// as digits: true when digits > limit.
bool exceeds(const unsigned char* digits, size_t count, const char* limit) {
  size_t limitLen = std::strlen(limit);
  if (count != limitLen) return count > limitLen;
  return std::memcmp(digits, limit, count) > 0;
}

class GrammarCheck {
 public:
  GrammarCheck(const unsigned char* p, size_t n, int maxDepth)
      : p_(p), n_(n), maxDepth_(maxDepth) {}

  bool run(JSONFault* fault) {
    fault_ = fault;
    return check();
  }

 private:
  struct Open {
    unsigned char bracket;  // '[' or '{'
    size_t offset;          // where it opened
  };
  enum State { kValue, kKey, kColon, kAfterValue };

  bool fail(size_t at, std::string what) {
    fault_->offset = at;
    fault_->what = std::move(what);
    return true;
  }
  void skipWhitespace() {
    while (i_ < n_ && isWhitespace(p_[i_])) ++i_;
  }
  std::string where(size_t offset) const {
    JSONFault f;
    f.offset = offset;
    std::string s = describeJSONFault(p_, n_, f);
    return s.substr(0, s.size() - 2);  // "line L, column C"
  }
  // A character that cannot start what is expected.
  bool unexpected(const char* expected) {
    std::string what;
    unsigned char c = p_[i_];
    if (c >= 0x80 && validUTF8SequenceLength(p_ + i_, n_ - i_) == 0) {
      what = "invalid UTF-8 (" + showChar(p_ + i_, n_ - i_) + ")";
    } else {
      what = "unexpected " + showChar(p_ + i_, n_ - i_) + ", expected " + expected;
    }
    return fail(i_, what);
  }

  bool check() {
    if (n_ >= 3 && p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF)
      return fail(0, "a byte order mark (U+FEFF) may not start the text");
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
    if (i_ >= n_) {
      if (stack_.empty()) return fail(0, "empty document: the text holds no JSON value");
      return fail(i_, "unexpected end of the text, expected a value");
    }
    unsigned char c = p_[i_];
    if (mayClose_ && c == ']') {
      stack_.pop_back();
      ++i_;
      mayClose_ = false;
      state_ = kAfterValue;
      return std::nullopt;
    }
    mayClose_ = false;
    if (c == '[' || c == '{') {
      if (static_cast<int>(stack_.size()) >= maxDepth_)
        return fail(
            i_, "arrays and objects nested deeper than " + std::to_string(maxDepth_) + " levels");
      stack_.push_back(Open{c, i_});
      ++i_;
      mayClose_ = true;
      state_ = c == '[' ? kValue : kKey;
      return std::nullopt;
    }
    if (c == '"') {
      if (checkString()) return true;
    } else if (c == '-' || isDigit(c)) {
      if (checkNumber()) return true;
    } else if (isAlnum(c)) {
      if (checkLiteral()) return true;
    } else if (c == ']' && !stack_.empty() && stack_.back().bracket == '[') {
      return fail(i_, "a value must follow the ',' (trailing comma before ']')");
    } else if (c == '}' && !stack_.empty() && stack_.back().bracket == '{') {
      return fail(i_, "a value must follow the ':' of the member");
    } else if (c == '\'') {
      return fail(i_, "strings must be in double quotes (\"), not single quotes");
    } else {
      return unexpected("a value (object, array, string, number, true, false or null)");
    }
    state_ = kAfterValue;
    return std::nullopt;
  }

  std::optional<bool> atKey() {
    if (i_ >= n_)
      return fail(i_, mayClose_ ? "unexpected end of the text, expected a member name or '}'"
                                : "unexpected end of the text, expected a member name");
    unsigned char c = p_[i_];
    if (mayClose_ && c == '}') {
      stack_.pop_back();
      ++i_;
      mayClose_ = false;
      state_ = kAfterValue;
      return std::nullopt;
    }
    if (c == '"') {
      if (checkString()) return true;
      mayClose_ = false;
      state_ = kColon;
      return std::nullopt;
    }
    if (c == '}') return fail(i_, "a member name must follow the ',' (trailing comma before '}')");
    if (c == '\'') return fail(i_, "member names must be in double quotes (\"), not single quotes");
    return unexpected(mayClose_ ? "a member name in double quotes or '}'"
                                : "a member name in double quotes");
  }

  std::optional<bool> atColon() {
    if (i_ >= n_) return fail(i_, "unexpected end of the text, expected ':' after the member name");
    if (p_[i_] != ':') {
      if (p_[i_] >= 0x80 && validUTF8SequenceLength(p_ + i_, n_ - i_) == 0) return unexpected("");
      return fail(i_, "missing ':' after the member name");
    }
    ++i_;
    state_ = kValue;
    return std::nullopt;
  }

  std::optional<bool> afterValue() {
    if (stack_.empty()) {
      if (i_ >= n_) return false;  // well formed
      if (p_[i_] >= 0x80 && validUTF8SequenceLength(p_ + i_, n_ - i_) == 0) return unexpected("");
      return fail(i_, "unexpected " + showChar(p_ + i_, n_ - i_) +
                          " after the end of the JSON value (only one value is allowed)");
    }
    const Open& top = stack_.back();
    bool isArray = top.bracket == '[';
    if (i_ >= n_)
      return fail(i_, std::string("unexpected end of the text: the ") +
                          (isArray ? "array" : "object") + " opened at " + where(top.offset) +
                          " is not closed (missing '" + (isArray ? "]" : "}") + "')");
    unsigned char c = p_[i_];
    if (c == ',') {
      ++i_;
      state_ = isArray ? kValue : kKey;
      return std::nullopt;
    }
    if (c == (isArray ? ']' : '}')) {
      stack_.pop_back();
      ++i_;
      return std::nullopt;
    }
    if (c >= 0x80 && validUTF8SequenceLength(p_ + i_, n_ - i_) == 0) return unexpected("");
    if (isArray) {
      if (c == '}')
        return fail(i_, "'}' does not close the array opened at " + where(top.offset) +
                            " (expected ',' or ']')");
      return fail(i_, "missing a comma or ']' after an array element");
    }
    if (c == ']')
      return fail(i_, "']' does not close the object opened at " + where(top.offset) +
                          " (expected ',' or '}')");
    return fail(i_, "missing a comma or '}' after an object member");
  }

  // A string starting at the '"' at i_; on success i_ is past its end.
  bool checkString() {
    size_t start = i_++;
    for (;;) {
      if (i_ >= n_) return fail(start, "unterminated string: the closing '\"' is missing");
      unsigned char c = p_[i_];
      if (c == '"') {
        ++i_;
        return false;
      }
      if (c == '\\') {
        if (checkEscape(start)) return true;
        continue;
      }
      if (c < 0x20) {
        if (c == '\n' || c == '\r')
          return fail(i_,
                      "line break inside a string (write it as \\n or \\r, or close the string)");
        return fail(i_, "unescaped control character " + showChar(p_ + i_, n_ - i_) +
                            " in a string (write it as a \\u escape)");
      }
      if (c >= 0x80) {
        int len = validUTF8SequenceLength(p_ + i_, n_ - i_);
        if (len == 0)
          return fail(i_, "invalid UTF-8 in a string (" + showChar(p_ + i_, n_ - i_) + ")");
        i_ += static_cast<size_t>(len);
        continue;
      }
      ++i_;
    }
  }

  // Four hex digits at j; -1 when they are not there.
  int hex4(size_t j) const {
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
    if (i_ + 1 >= n_) return fail(stringStart, "unterminated string: the closing '\"' is missing");
    unsigned char e = p_[i_ + 1];
    if (std::strchr("\"\\/bfnrt", e) && e != 0) {
      i_ += 2;
      return false;
    }
    if (e != 'u') {
      if (e >= 0x20 && e < 0x7F)
        return fail(i_, std::string("invalid escape '\\") + static_cast<char>(e) +
                            "' in a string (valid: \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)");
      return fail(
          i_, "invalid escape in a string: '\\' followed by " + showChar(p_ + i_ + 1, n_ - i_ - 1));
    }
    int cp = hex4(i_ + 2);
    if (cp < 0) return fail(i_, "invalid escape: \\u must be followed by four hexadecimal digits");
    if (cp >= 0xDC00 && cp <= 0xDFFF) {
      char buf[96];
      std::snprintf(buf, sizeof buf,
                    "invalid escape \\u%04X: a low surrogate without a high surrogate before it",
                    cp);
      return fail(i_, buf);
    }
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      int low = (i_ + 7 < n_ && p_[i_ + 6] == '\\' && p_[i_ + 7] == 'u') ? hex4(i_ + 8) : -1;
      if (low < 0xDC00 || low > 0xDFFF) {
        char buf[112];
        std::snprintf(buf, sizeof buf,
                      "invalid escape \\u%04X: a high surrogate must be followed by a low "
                      "surrogate escape (\\uDC00 to \\uDFFF)",
                      cp);
        return fail(i_, buf);
      }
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
    if (i_ >= n_ || !isDigit(p_[i_])) return fail(start, "invalid number: a digit must follow '-'");
    size_t intStart = i_;
    if (p_[i_] == '0') {
      ++i_;
      if (i_ < n_ && isDigit(p_[i_]))
        return fail(start, "invalid number: leading zeros are not allowed");
    } else {
      while (i_ < n_ && isDigit(p_[i_])) ++i_;
    }
    size_t intDigits = i_ - intStart;
    bool isInteger = true;
    if (i_ < n_ && p_[i_] == '.') {
      isInteger = false;
      ++i_;
      if (i_ >= n_ || !isDigit(p_[i_]))
        return fail(start, "invalid number: a digit must follow the decimal point");
      while (i_ < n_ && isDigit(p_[i_])) ++i_;
    }
    if (i_ < n_ && (p_[i_] == 'e' || p_[i_] == 'E')) {
      isInteger = false;
      ++i_;
      if (i_ < n_ && (p_[i_] == '+' || p_[i_] == '-')) ++i_;
      if (i_ >= n_ || !isDigit(p_[i_]))
        return fail(start, "invalid number: the exponent has no digits");
      while (i_ < n_ && isDigit(p_[i_])) ++i_;
    }
    if (i_ < n_ && (isAlnum(p_[i_]) || p_[i_] == '.' || p_[i_] == '+' || p_[i_] == '-')) {
      size_t end = i_;
      while (end < n_ && end - start < 40 &&
             (isAlnum(p_[end]) || p_[end] == '.' || p_[end] == '+' || p_[end] == '-'))
        ++end;
      return fail(start, "invalid number '" +
                             std::string(reinterpret_cast<const char*>(p_ + start), end - start) +
                             "'");
    }
    std::string token(reinterpret_cast<const char*>(p_ + start), i_ - start);
    std::string shown = token.size() > 40 ? token.substr(0, 37) + "..." : token;
    if (isInteger) {
      if (negative ? exceeds(p_ + intStart, intDigits, "9223372036854775808")
                   : exceeds(p_ + intStart, intDigits, "18446744073709551615"))
        return fail(start,
                    "integer " + shown +
                        " is out of range (beyond 64 bits; write it with a "
                        "decimal point or an exponent to read it as a floating-point number)");
      return false;
    }
    double value = 0;
    auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
      // Overflow or underflow; only overflow (to infinity) is refused.
      // Decimal exponent of the first significant digit:
      size_t e = token.find_first_of("eE");
      std::string mantissa = token.substr(
          negative ? 1 : 0, (e == std::string::npos ? token.size() : e) - (negative ? 1 : 0));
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
        for (; *x; ++x) v = v > 100000000 ? v : v * 10 + (*x - '0');
        exponent += minus ? -v : v;
      }
      if (significant && exponent > 0)
        return fail(start, "number " + shown + " is too large for a double");
    }
    return false;
  }

  // true, false or null at i_.
  bool checkLiteral() {
    size_t start = i_;
    size_t end = i_;
    while (end < n_ && isAlnum(p_[end])) ++end;
    std::string word(reinterpret_cast<const char*>(p_ + start), end - start);
    if (word == "true" || word == "false" || word == "null") {
      i_ = end;
      return false;
    }
    std::string shown = word.size() > 24 ? word.substr(0, 21) + "..." : word;
    const char* literals[] = {"true", "false", "null"};
    for (const char* lit : literals) {
      if (end >= n_ && std::strncmp(lit, word.c_str(), word.size()) == 0 &&
          word.size() < std::strlen(lit))
        return fail(start, "unexpected end of the text in '" + word + "' (expected '" + lit + "')");
    }
    for (const char* lit : literals) {
      std::string lower = word;
      for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
      if (lower == lit)
        return fail(start,
                    "invalid literal '" + word + "' (literals are lower case: '" + lit + "')");
    }
    for (const char* lit : literals) {
      if (word[0] == lit[0])
        return fail(start, "invalid literal '" + shown + "' (did you mean '" + lit + "'?)");
    }
    return fail(start,
                "invalid literal '" + shown +
                    "' (a value must be an object, array, string, number, true, false or null; "
                    "strings need double quotes)");
  }

  const unsigned char* p_;
  size_t n_;
  int maxDepth_;
  size_t i_ = 0;
  std::vector<Open> stack_;
  State state_ = kValue;
  bool mayClose_ = false;  // just after '[' or '{': the container may end
  JSONFault* fault_ = nullptr;
};

}  // namespace

bool findJSONFault(const unsigned char* text, size_t length, int maxDepth, JSONFault* fault) {
  GrammarCheck check(text, length, maxDepth);
  return check.run(fault);
}

std::string describeJSONFault(const unsigned char* text, size_t length, const JSONFault& fault) {
  size_t line = 1, column = 1;
  size_t end = fault.offset < length ? fault.offset : length;
  for (size_t k = 0; k < end; ++k) {
    unsigned char c = text[k];
    if (c == '\n') {
      ++line;
      column = 1;
    } else if (c == '\r') {
      if (k + 1 < end && text[k + 1] == '\n') ++k;
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + fault.what;
}

}  // namespace internal
}  // namespace nuk
