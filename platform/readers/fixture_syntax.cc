// The fixture reader's wording of a JSON grammar fault (see
// fixture_syntax.h).
#include "fixture_syntax.h"

#include "anno/nuk/json_syntax.h"
#include "anno/nuk/utf8_decoder.h"

namespace readers {

namespace {

using nuk::JSONExpected;
using nuk::JSONFaultKind;
using nuk::JSONSyntaxFault;

struct Fault {
  size_t offset;
  const char* what;
};

// What the loader says where a value has ended inside `container` (0: the
// top level).
const char* afterValue(unsigned char container) {
  if (container == 0) return "unexpected text after the document";
  return container == '{' ? "expected ',' or '}'" : "expected ',' or ']'";
}

// Where `f.expected` was due and could not be found.
const char* expectedText(const JSONSyntaxFault& f) {
  switch (f.expected) {
    case JSONExpected::kValue:
      return f.kind == JSONFaultKind::kEnd ? "unexpected end of input, expected a value"
                                           : "unexpected character, expected a value";
    case JSONExpected::kMemberName:
    case JSONExpected::kMemberNameOrClose:
      return "expected a member name in double quotes";
    case JSONExpected::kColon:
      return "expected ':'";
    default:
      return afterValue(f.container);
  }
}

// The loader's fault for the check's; `what` is null for the faults it
// leaves to the parser's message. A number or a literal is read as far as
// it is one: what follows it is judged as what follows a value.
Fault loaderFault(const char* json, const JSONSyntaxFault& f) {
  switch (f.kind) {
    case JSONFaultKind::kByteOrderMark:
      return {0, "unexpected character, expected a value"};
    case JSONFaultKind::kEnd:
    case JSONFaultKind::kUnexpected:
      return {f.offset, expectedText(f)};
    case JSONFaultKind::kUnterminatedString:
      return {f.offset, "unterminated string"};
    case JSONFaultKind::kControlCharacter:
      return {f.offset, "control character in a string"};
    case JSONFaultKind::kInvalidUTF8:
      return {f.offset, "invalid UTF-8"};
    case JSONFaultKind::kInvalidEscape:
      return {f.offset, "invalid escape in a string"};
    case JSONFaultKind::kShortUnicodeEscape:
      return {f.offset, "invalid \\u escape"};
    case JSONFaultKind::kLoneLowSurrogate:
    case JSONFaultKind::kLoneHighSurrogate:
      return {f.offset, "lone surrogate in a \\u escape"};
    case JSONFaultKind::kMinusWithoutDigit:
    case JSONFaultKind::kPointWithoutDigit:
    case JSONFaultKind::kExponentWithoutDigit:
      return {f.offset, "invalid number"};
    case JSONFaultKind::kLeadingZero:
    case JSONFaultKind::kNumberRunsOn:
      return {f.end, afterValue(f.container)};
    case JSONFaultKind::kLiteral: {
      if (f.end != f.offset) return {f.end, afterValue(f.container)};
      const char c = json[f.offset];
      return {f.offset, c == 't' || c == 'f' || c == 'n'
                            ? "invalid literal"
                            : "unexpected character, expected a value"};
    }
    case JSONFaultKind::kTooDeep:
    case JSONFaultKind::kIntegerRange:
    case JSONFaultKind::kDoubleRange:
      break;
  }
  return {f.offset, nullptr};
}

// "line L, column C" of a byte offset; columns count characters.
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

}  // namespace

std::string describeJsonSyntaxError(const char* json, size_t length) {
  Fault fault{nuk::UTF8Decoder::decodeStrict(json, length, nullptr), "invalid UTF-8"};
  if (fault.offset == length) {
    nuk::JSONSyntaxOptions options;
    // Past a number out of range: when nothing else is wrong, the parser names it.
    options.numberRanges = false;
    JSONSyntaxFault found;
    if (!nuk::findJSONSyntaxFault(reinterpret_cast<const unsigned char*>(json), length, options,
                                  &found))
      return "";
    fault = loaderFault(json, found);
    if (fault.what == nullptr) return "";
  }
  return describeJsonPlace(json, length, fault.offset) + ": " + fault.what;
}

}  // namespace readers
