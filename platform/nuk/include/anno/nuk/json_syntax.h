// The grammar check of a JSON text (RFC 8259, UTF-8) for readers that name
// the place of a fault once their parser has refused a text: it stops at
// the first fault in document order and gives what and where it is as
// data, so that each reader words its own message.
#ifndef NUK_JSON_SYNTAX_H_
#define NUK_JSON_SYNTAX_H_

#include <cstddef>
#include <cstdint>

#include "anno/nuk/config.h"

namespace nuk {

// What was due where the text ended or a character could not stand.
enum class JSONExpected {
  kValue,
  kMemberName,         // after ',' in an object
  kMemberNameOrClose,  // just after '{'
  kColon,              // after a member name
  kCommaOrClose,       // after a value in an array or object
  kNothing,            // after the top-level value
};

enum class JSONFaultKind {
  kByteOrderMark,       // the text starts with U+FEFF
  kEnd,                 // the text ends where `expected` was due
  kUnexpected,          // the character at offset cannot stand where `expected` was due
  kTooDeep,             // the bracket at offset opens more levels than maxDepth
  kUnterminatedString,  // offset: the opening quote
  kControlCharacter,    // unescaped, below U+0020, in a string
  kInvalidUTF8,         // in a string
  kInvalidEscape,       // offset: the '\' of an escape that JSON does not have
  kShortUnicodeEscape,  // \u without four hexadecimal digits
  kLoneLowSurrogate,    // a \u escape of a low surrogate with no high one before it
  kLoneHighSurrogate,   // a \u escape of a high surrogate with no low one after it
  kMinusWithoutDigit,   // numbers: offset is the number's start
  kPointWithoutDigit,
  kExponentWithoutDigit,
  kLeadingZero,
  kNumberRunsOn,  // a letter, '.', '+' or '-' right after the number
  kIntegerRange,  // an integer beyond 64 bits
  kDoubleRange,   // a number too large for a double
  kLiteral,       // a word (offset: its start) that is not true, false or null
};

struct JSONSyntaxFault {
  JSONFaultKind kind = JSONFaultKind::kEnd;
  JSONExpected expected = JSONExpected::kValue;  // of kEnd and kUnexpected
  size_t offset = 0;                             // byte offset of the fault
  // Numbers and words: where their well-formed start ends (the digits of
  // a number as far as they are one; the true, false or null a word
  // starts with, or offset when it starts with none).
  size_t end = 0;
  unsigned char container = 0;  // the innermost open '[' or '{'; 0 at the top level
  size_t containerOffset = 0;   // where it opened
  uint16_t unit = 0;            // surrogate faults: the escape's value
};

struct JSONSyntaxOptions {
  size_t maxDepth = SIZE_MAX;  // deepest nesting accepted
  bool numberRanges = true;    // refuse integers beyond 64 bits and numbers beyond a double
};

// The first fault of `length` bytes of `text` in *fault; false when the
// text is well formed.
NUK_API bool findJSONSyntaxFault(const unsigned char* text, size_t length,
                                 const JSONSyntaxOptions& options, JSONSyntaxFault* fault);

}  // namespace nuk

#endif  // NUK_JSON_SYNTAX_H_
