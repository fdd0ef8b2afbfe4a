// The JSON fault locator's wording (see json_error_locator.h): the grammar
// check's fault in the words of the reader's messages.
#include "json_error_locator.h"

#include <cstdio>
#include <cstring>

#include "anno/nuk/json_syntax.h"
#include "utf8_decode.h"

namespace nuk {
namespace internal {

namespace {

// Turns the kind and offset of a JSON grammar fault into one line of prose for a person.
// findJSONFault() runs the grammar check and has faultText() choose the words by fault kind, with
// helpers for the kinds that need to look at the text. describeJSONFault() then puts the line and
// column in front; where() borrows it to name the place of an opening bracket inside a message.
// The text is bytes with a length, not a zero-terminated string, and offsets count bytes from its
// start.
bool isAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// How a character appears in a message: 'x' for visible ASCII, a quoted
// UTF-8 character, U+XXXX for control characters, "byte 0xXX" for bytes
// that are not UTF-8.
std::string showChar(const unsigned char* p, size_t n) {
  char buf[48];
  unsigned char c = p[0];
  // Space is left out of the visible range and gets a word of its own below, since a quoted blank
  // is easy to overlook.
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
    // A length of 0 means that no valid sequence starts here, so the raw byte is shown instead of
    // being copied into the message.
    int len = validUTF8SequenceLength(p, n);
    if (len == 0) {
      std::snprintf(buf, sizeof buf, "byte 0x%02X", c);
    } else {
      // The character itself (it may be invisible) and its code point.
      uint16_t units[2] = {0, 0};
      // Two units are enough: one valid sequence is one code point, which takes a single unit or a
      // surrogate pair.
      decodeUTF8(p, static_cast<size_t>(len), units);
      uint32_t cp = units[0];
      // Joins a surrogate pair. For D83D DE00: 0x3D << 10 is 0xF400, plus 0x200 and 0x10000 gives
      // U+1F600.
      if (cp >= 0xD800 && cp <= 0xDBFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (units[1] - 0xDC00u);
      std::snprintf(buf, sizeof buf, " (U+%04X)", static_cast<unsigned>(cp));
      return "'" + std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(len)) + "'" +
             buf;
    }
  }
  return buf;
}

// Where a fault at `offset` is: "line L, column C".
std::string where(const unsigned char* text, size_t length, size_t offset) {
  JSONFault f;
  f.offset = offset;
  std::string s = describeJSONFault(text, length, f);
  // The fault's `what` was left empty, so the description ends in ": "; those two characters are
  // cut off.
  return s.substr(0, s.size() - 2);
}

// Covers what unexpectedText() can still be waiting for at its last line; for a colon, a comma or
// the end of the text it has returned before.
const char* expectedText(JSONExpected expected) {
  switch (expected) {
    case JSONExpected::kValue:
      return "a value (object, array, string, number, true, false or null)";
    case JSONExpected::kMemberName:
      return "a member name in double quotes";
    case JSONExpected::kMemberNameOrClose:
      return "a member name in double quotes or '}'";
    default:
      return "";
  }
}

// The text ended where `f.expected` was due.
std::string endText(const unsigned char* p, size_t n, const JSONSyntaxFault& f) {
  switch (f.expected) {
    case JSONExpected::kValue:
      return "unexpected end of the text, expected a value";
    case JSONExpected::kMemberName:
      return "unexpected end of the text, expected a member name";
    case JSONExpected::kMemberNameOrClose:
      return "unexpected end of the text, expected a member name or '}'";
    case JSONExpected::kColon:
      return "unexpected end of the text, expected ':' after the member name";
    default: {
      const bool isArray = f.container == '[';
      return std::string("unexpected end of the text: the ") + (isArray ? "array" : "object") +
             " opened at " + where(p, n, f.containerOffset) + " is not closed (missing '" +
             (isArray ? "]" : "}") + "')";
    }
  }
}

// The character at f.offset cannot stand where `f.expected` was due.
std::string unexpectedText(const unsigned char* p, size_t n, const JSONSyntaxFault& f) {
  const unsigned char* at = p + f.offset;
  const size_t left = n - f.offset;
  const unsigned char c = *at;
  // Comes before the grammar cases, so that a broken byte is reported as bad encoding and not as a
  // misplaced character.
  if (c >= 0x80 && validUTF8SequenceLength(at, left) == 0)
    return "invalid UTF-8 (" + showChar(at, left) + ")";
  switch (f.expected) {
    case JSONExpected::kValue:
      // "[]" is well formed, so a ']' refused where a value was due follows a comma, as in "[1,]".
      if (c == ']' && f.container == '[')
        return "a value must follow the ',' (trailing comma before ']')";
      if (c == '}' && f.container == '{') return "a value must follow the ':' of the member";
      if (c == '\'') return "strings must be in double quotes (\"), not single quotes";
      break;
    case JSONExpected::kMemberName:
    case JSONExpected::kMemberNameOrClose:
      // Likewise "{}" is well formed, so a refused '}' follows a comma, which is why both
      // expectations can share this wording.
      if (c == '}') return "a member name must follow the ',' (trailing comma before '}')";
      if (c == '\'') return "member names must be in double quotes (\"), not single quotes";
      break;
    case JSONExpected::kColon:
      return "missing ':' after the member name";
    case JSONExpected::kCommaOrClose:
      // The container decides which closing bracket would have been right. The wrong one gets a
      // message with the place of the opening bracket; otherwise a separator is missing, as in "[1
      // 2]".
      if (f.container == '[') {
        if (c == '}')
          return "'}' does not close the array opened at " + where(p, n, f.containerOffset) +
                 " (expected ',' or ']')";
        return "missing a comma or ']' after an array element";
      }
      if (c == ']')
        return "']' does not close the object opened at " + where(p, n, f.containerOffset) +
               " (expected ',' or '}')";
      return "missing a comma or '}' after an object member";
    case JSONExpected::kNothing:
      return "unexpected " + showChar(at, left) +
             " after the end of the JSON value (only one value is allowed)";
  }
  // Reached through the breaks above. A '1' where kMemberNameOrClose was due gives "unexpected
  // '1', expected a member name in double quotes or '}'".
  return "unexpected " + showChar(at, left) + ", expected " + expectedText(f.expected);
}

// f.offset is the place of the backslash. The byte after it is read without a comparison with `n`,
// so it must lie inside the text.
std::string escapeText(const unsigned char* p, size_t n, const JSONSyntaxFault& f) {
  const unsigned char e = p[f.offset + 1];
  if (e >= 0x20 && e < 0x7F)
    return std::string("invalid escape '\\") + static_cast<char>(e) +
           "' in a string (valid: \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)";
  return "invalid escape in a string: '\\' followed by " +
         showChar(p + f.offset + 1, n - f.offset - 1);
}

// f.unit is the value of the escape, printed again as four hex digits. The longer message takes
// 101 characters, so it fits `buf`; a longer wording needs a larger buffer, as snprintf would cut
// it.
std::string surrogateText(const JSONSyntaxFault& f) {
  char buf[112];
  if (f.kind == JSONFaultKind::kLoneLowSurrogate)
    std::snprintf(buf, sizeof buf,
                  "invalid escape \\u%04X: a low surrogate without a high surrogate before it",
                  static_cast<unsigned>(f.unit));
  else
    std::snprintf(buf, sizeof buf,
                  "invalid escape \\u%04X: a high surrogate must be followed by a low "
                  "surrogate escape (\\uDC00 to \\uDFFF)",
                  static_cast<unsigned>(f.unit));
  return buf;
}

// A number as messages show it: 37 bytes and "..." beyond 40.
std::string shownNumber(const unsigned char* p, const JSONSyntaxFault& f) {
  // f.end is one past the number's last byte, so the difference is its length.
  std::string token(reinterpret_cast<const char*>(p + f.offset), f.end - f.offset);
  return token.size() > 40 ? token.substr(0, 37) + "..." : token;
}

// The number that runs on into letters, '.', '+' or '-', up to 40 bytes.
std::string runOnNumberText(const unsigned char* p, size_t n, const JSONSyntaxFault& f) {
  // Starts where the valid part of the number ended and takes in what is stuck to it: for "1.2.3"
  // with f.end after "1.2", the message shows '1.2.3'. The limit of 40 counts from the number's
  // start.
  size_t end = f.end;
  while (end < n && end - f.offset < 40 &&
         (isAlnum(p[end]) || p[end] == '.' || p[end] == '+' || p[end] == '-'))
    ++end;
  return "invalid number '" +
         std::string(reinterpret_cast<const char*>(p + f.offset), end - f.offset) + "'";
}

std::string literalText(const unsigned char* p, size_t n, const JSONSyntaxFault& f) {
  // The word is the run of ASCII letters and digits at the fault. The tests below go from the most
  // specific to the most general, and their order decides the message.
  size_t end = f.offset;
  while (end < n && isAlnum(p[end])) ++end;
  std::string word(reinterpret_cast<const char*>(p + f.offset), end - f.offset);
  // 21 bytes and "..." make 24, so a long run of letters cannot swell the message.
  std::string shown = word.size() > 24 ? word.substr(0, 21) + "..." : word;
  const char* literals[] = {"true", "false", "null"};
  for (const char* lit : literals) {
    // A word that touches the end of the text and is a proper prefix of a literal was cut short:
    // "tru" is reported as an unexpected end. Tested later, it would get the "did you mean"
    // message instead.
    if (end >= n && std::strncmp(lit, word.c_str(), word.size()) == 0 &&
        word.size() < std::strlen(lit))
      return "unexpected end of the text in '" + word + "' (expected '" + lit + "')";
  }
  for (const char* lit : literals) {
    std::string lower = word;
    // Lower-cases ASCII by hand, independent of the locale. "True" becomes "true" and matches;
    // `word` keeps the spelling for the message.
    for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (lower == lit)
      return "invalid literal '" + word + "' (literals are lower case: '" + lit + "')";
  }
  for (const char* lit : literals) {
    // A guess from the first letter, case included: "nil" suggests 'null', while "None" goes on to
    // the general message.
    if (word[0] == lit[0]) return "invalid literal '" + shown + "' (did you mean '" + lit + "'?)";
  }
  return "invalid literal '" + shown +
         "' (a value must be an object, array, string, number, true, false or null; "
         "strings need double quotes)";
}

// What is wrong, in the words of the reader's messages.
std::string faultText(const unsigned char* p, size_t n, int maxDepth, const JSONSyntaxFault& f) {
  // Has no default, so compilers that check enum switches can point out a new kind without a case.
  switch (f.kind) {
    case JSONFaultKind::kByteOrderMark:
      return "a byte order mark (U+FEFF) may not start the text";
    case JSONFaultKind::kEnd:
      return endText(p, n, f);
    case JSONFaultKind::kUnexpected:
      return unexpectedText(p, n, f);
    case JSONFaultKind::kTooDeep:
      return "arrays and objects nested deeper than " + std::to_string(maxDepth) + " levels";
    case JSONFaultKind::kUnterminatedString:
      return "unterminated string: the closing '\"' is missing";
    case JSONFaultKind::kControlCharacter:
      // Line breaks have their own advice, because a forgotten closing quote shows up at the end
      // of the line.
      if (p[f.offset] == '\n' || p[f.offset] == '\r')
        return "line break inside a string (write it as \\n or \\r, or close the string)";
      return "unescaped control character " + showChar(p + f.offset, n - f.offset) +
             " in a string (write it as a \\u escape)";
    case JSONFaultKind::kInvalidUTF8:
      return "invalid UTF-8 in a string (" + showChar(p + f.offset, n - f.offset) + ")";
    case JSONFaultKind::kInvalidEscape:
      return escapeText(p, n, f);
    case JSONFaultKind::kShortUnicodeEscape:
      return "invalid escape: \\u must be followed by four hexadecimal digits";
    case JSONFaultKind::kLoneLowSurrogate:
    case JSONFaultKind::kLoneHighSurrogate:
      return surrogateText(f);
    case JSONFaultKind::kMinusWithoutDigit:
      return "invalid number: a digit must follow '-'";
    case JSONFaultKind::kPointWithoutDigit:
      return "invalid number: a digit must follow the decimal point";
    case JSONFaultKind::kExponentWithoutDigit:
      return "invalid number: the exponent has no digits";
    case JSONFaultKind::kLeadingZero:
      return "invalid number: leading zeros are not allowed";
    case JSONFaultKind::kNumberRunsOn:
      return runOnNumberText(p, n, f);
    case JSONFaultKind::kIntegerRange:
      return "integer " + shownNumber(p, f) +
             " is out of range (beyond 64 bits; write it with a "
             "decimal point or an exponent to read it as a floating-point number)";
    case JSONFaultKind::kDoubleRange:
      return "number " + shownNumber(p, f) + " is too large for a double";
    case JSONFaultKind::kLiteral:
      return literalText(p, n, f);
  }
  // Reached for a kind without a case above, so the function still returns a text.
  return "malformed JSON text";
}

}  // namespace

// Returns false, with *fault untouched, when the grammar check finds nothing wrong; the JSON
// reader then tries its second locator. `maxDepth` must not be negative, as it is converted to
// size_t.
bool findJSONFault(const unsigned char* text, size_t length, int maxDepth, JSONFault* fault) {
  JSONSyntaxOptions options;
  options.maxDepth = static_cast<size_t>(maxDepth);
  JSONSyntaxFault found;
  if (!findJSONSyntaxFault(text, length, options, &found)) return false;
  // The empty document is placed at its start, not after its white space.
  const bool empty = found.kind == JSONFaultKind::kEnd && found.expected == JSONExpected::kValue &&
                     found.container == 0;
  fault->offset = empty ? 0 : found.offset;
  fault->what = empty ? "empty document: the text holds no JSON value"
                      : faultText(text, length, maxDepth, found);
  return true;
}

// Line and column count from 1 and are found by walking the text from its start. An offset beyond
// the text is taken as its end.
std::string describeJSONFault(const unsigned char* text, size_t length, const JSONFault& fault) {
  size_t line = 1, column = 1;
  size_t end = fault.offset < length ? fault.offset : length;
  for (size_t k = 0; k < end; ++k) {
    unsigned char c = text[k];
    if (c == '\n') {
      ++line;
      column = 1;
    } else if (c == '\r') {
      // CR LF is one line break. The LF is looked for before `end` only, so a fault on the LF
      // itself is placed at column 1 of the next line.
      if (k + 1 < end && text[k + 1] == '\n') ++k;
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      // Columns count characters: UTF-8 continuation bytes (10xxxxxx) are passed over. In ["é" x
      // the x is at byte offset 6 but in column 6, not 7, because é takes two bytes.
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + fault.what;
}

}  // namespace internal
}  // namespace nuk
