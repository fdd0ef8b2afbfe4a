// nuk::JSONReader on malformed text: code 15, "line L, column C: ..." with
// the place of the first fault, no events raised, and deep nesting refused
// without a stack overflow.
#include <gtest/gtest.h>

#include <string>

#include "anno/nuk/exception.h"
#include "anno/nuk/json.h"

namespace {

// Counts events; the reader must raise none for a malformed text.
class Counter : public nuk::NKJSON {
 public:
  // One count for all kinds of events. The reader has to leave it at 0 for a faulty text, and a
  // lone number has to bring it to exactly 1, so an override that did not count would hide an
  // event.
  int events = 0;
  // Hands out the object itself, so events sent to a substream land in the same count; nothing is
  // allocated, which is why the release below is empty.
  nuk::NKJSON* create_substream() override { return this; }
  void release_substream(nuk::NKJSON&) override {}
  void start_object(const char*, bool) override { ++events; }
  void object_value(const char*, const char*, int) override { ++events; }
  void object_value(const char*, const unsigned short*, int) override { ++events; }
  void object_value(const char*, const nuk::WString&) override { ++events; }
  void object_value(const char*, int) override { ++events; }
  void object_value(const char*, long long) override { ++events; }
  void object_value(const char*, double) override { ++events; }
  void object_value(const char*, bool) override { ++events; }
  void object_value(const char*, const nuk::AbstractObject&) override { ++events; }
  void object_value(const char*) override { ++events; }
  void end_object() override { ++events; }
  void start_array(const char*, bool) override { ++events; }
  void array_value(const char*, int) override { ++events; }
  void array_value(const unsigned short*, int) override { ++events; }
  void array_value(const nuk::WString&) override { ++events; }
  void array_value(int) override { ++events; }
  void array_value(long long) override { ++events; }
  void array_value(double) override { ++events; }
  void array_value(bool) override { ++events; }
  void array_value(const nuk::AbstractObject&) override { ++events; }
  void array_value() override { ++events; }
  void end_array() override { ++events; }
};

// The message of the exception the reader throws for `text` ("" when none).
std::string errorOf(const std::string& text) {
  Counter counter;
  // The size goes along with the pointer, so a NUL byte inside the text reaches the reader instead
  // of ending it.
  nuk::DataBufferInputStream in(text.data(), text.size());
  nuk::JSONReader reader;
  reader.setInputStream(&in);
  try {
    reader.parse(counter);
  } catch (const nuk::Exception& e) {
    EXPECT_EQ(15u, e.code());
    // Counts what arrived before the throw: even a fault at the very end, such as a missing
    // closing bracket, must be found before the first event goes out.
    EXPECT_EQ(0, counter.events) << "events before the error";
    return e.message();
  }
  ADD_FAILURE() << "accepted: " << text;
  return "";
}

// The message JSONReader::check throws for `text` ("" when it accepts it).
std::string checkErrorOf(const std::string& text) {
  try {
    nuk::JSONReader::check(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  } catch (const nuk::Exception& e) {
    EXPECT_EQ(15u, e.code());
    return e.message();
  }
  // Accepting is no failure here, unlike in errorOf: the test of well-formed texts waits for this
  // empty string.
  return "";
}

// The text is a std::string because one case holds a NUL in the middle, which a plain C string
// would cut short.
struct Case {
  const char* name;
  std::string text;
  const char* message;
};

// Line and column start at 1 and name the place where the fault is noticed or where the faulty
// token starts: an unterminated string is reported at its opening quote, a bad number at its first
// character, a bad escape at its backslash, a missing bracket at the end of the text with the
// place of the opening one in the message.
TEST(NukJSONReaderErrors, MessagesNameLineColumnAndFault) {
  const Case cases[] = {
      {"missing comma in object", "{\n  \"a\": 1,\n  \"b\": [1, 2] \"c\": 3\n}",
       "line 3, column 15: missing a comma or '}' after an object member"},
      {"missing comma in array", "[1 2]",
       "line 1, column 4: missing a comma or ']' after an array element"},
      {"bad literal", "[tru]", "line 1, column 2: invalid literal 'tru' (did you mean 'true'?)"},
      {"bad literal nul", "{\"a\": nul}",
       "line 1, column 7: invalid literal 'nul' (did you mean 'null'?)"},
      {"unquoted word", "[hello]",
       "line 1, column 2: invalid literal 'hello' (a value must be an object, array, string, "
       "number, "
       "true, false or null; strings need double quotes)"},
      {"invalid UTF-8 in string", "[\"ab\xFF\"]",
       "line 1, column 5: invalid UTF-8 in a string (byte 0xFF)"},
      {"invalid UTF-8 after characters", "{\"\xC3\xA9\xC3\xA9\": \"\xE2\x82\"}",
       "line 1, column 9: invalid UTF-8 in a string (byte 0xE2)"},
      {"invalid UTF-8 outside strings", "[1, \xC0]", "line 1, column 5: invalid UTF-8 (byte 0xC0)"},
      {"control character", "[\"a\x01z\"]",
       "line 1, column 4: unescaped control character U+0001 in a string (write it as a \\u "
       "escape)"},
      {"line break in string", "{\"a\": \"two\nlines\"}",
       "line 1, column 11: line break inside a string (write it as \\n or \\r, or close the "
       "string)"},
      {"unterminated string", "[\n \"abc",
       "line 2, column 2: unterminated string: the closing '\"' is missing"},
      {"trailing garbage", "{\"a\": 1} x",
       "line 1, column 10: unexpected 'x' after the end of the JSON value (only one value is "
       "allowed)"},
      {"second value", "[1]\r\n[2]",
       "line 2, column 1: unexpected '[' after the end of the JSON value (only one value is "
       "allowed)"},
      {"bad escape", "[\"a\\x\"]",
       "line 1, column 4: invalid escape '\\x' in a string (valid: \\\" \\\\ \\/ \\b \\f \\n \\r "
       "\\t \\uXXXX)"},
      {"short unicode escape", "[\"\\u12\"]",
       "line 1, column 3: invalid escape: \\u must be followed by four hexadecimal digits"},
      {"lone high surrogate", "[\"\\uD800x\"]",
       "line 1, column 3: invalid escape \\uD800: a high surrogate must be followed by a low "
       "surrogate "
       "escape (\\uDC00 to \\uDFFF)"},
      {"lone low surrogate", "[\"\\uDC00\"]",
       "line 1, column 3: invalid escape \\uDC00: a low surrogate without a high surrogate before "
       "it"},
      {"trailing comma in array", "[1,]",
       "line 1, column 4: a value must follow the ',' (trailing comma before ']')"},
      {"trailing comma in object", "{\"a\":1,}",
       "line 1, column 8: a member name must follow the ',' (trailing comma before '}')"},
      {"missing colon", "{\"a\" 1}", "line 1, column 6: missing ':' after the member name"},
      {"missing value", "{\"a\":}", "line 1, column 6: a value must follow the ':' of the member"},
      {"unquoted key", "{a:1}",
       "line 1, column 2: unexpected 'a', expected a member name in double quotes or '}'"},
      {"single quotes", "['a']",
       "line 1, column 2: strings must be in double quotes (\"), not single quotes"},
      {"unclosed array", "[1,\n[2]",
       "line 2, column 4: unexpected end of the text: the array opened at line 1, column 1 is not "
       "closed "
       "(missing ']')"},
      {"unclosed object", "{\"a\":{}",
       "line 1, column 8: unexpected end of the text: the object opened at line 1, column 1 is not "
       "closed "
       "(missing '}')"},
      {"mismatched bracket", "[1}",
       "line 1, column 3: '}' does not close the array opened at line 1, column 1 (expected ',' or "
       "']')"},
      {"leading zero", "[012]", "line 1, column 2: invalid number: leading zeros are not allowed"},
      {"bare minus", "[-]", "line 1, column 2: invalid number: a digit must follow '-'"},
      {"no fraction digits", "[1.]",
       "line 1, column 2: invalid number: a digit must follow the decimal point"},
      {"no exponent digits", "[1e+]",
       "line 1, column 2: invalid number: the exponent has no digits"},
      {"hex number", "[0x1F]", "line 1, column 2: invalid number '0x1F'"},
      {"huge double", "[1e400]", "line 1, column 2: number 1e400 is too large for a double"},
      {"huge integer", "[123456789012345678901234567890]",
       "line 1, column 2: integer 123456789012345678901234567890 is out of range (beyond 64 bits; "
       "write "
       "it with a decimal point or an exponent to read it as a floating-point number)"},
      {"NUL in the middle", std::string("[1,\0 2]", 7),
       "line 1, column 4: unexpected U+0000 (NUL), expected a value (object, array, string, "
       "number, true, "
       "false or null)"},
      {"byte order mark", "\xEF\xBB\xBF{}",
       "line 1, column 1: a byte order mark (U+FEFF) may not start the text"},
      {"column counts characters", "[\"\xC3\xA9\xC3\xA9\" \"x\"]",
       "line 1, column 7: missing a comma or ']' after an array element"},
      {"invisible character", "[\xE2\x81\xA0]",
       "line 1, column 2: unexpected '\xE2\x81\xA0' (U+2060), expected a value (object, array, "
       "string, "
       "number, true, false or null)"},
      {"capitalised literal", "[True]",
       "line 1, column 2: invalid literal 'True' (literals are lower case: 'true')"},
      {"tab counts as one column", "{\n\t\"a\" 1}",
       "line 2, column 6: missing ':' after the member name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.message, errorOf(c.text)) << c.name;
    // parse() and check() must give the same text, so a message changed in one has to change in
    // the other.
    EXPECT_EQ(c.message, checkErrorOf(c.text)) << c.name << " (check)";
  }
}

TEST(NukJSONReaderErrors, CheckAcceptsWellFormedTextsAndCountsEveryByte) {
  for (const char* text : {"{}", "[1, 2.5, \"\\u00e9\", true, null]", " {\"a\": {\"b\": []}}\n"})
    EXPECT_EQ("", checkErrorOf(text)) << text;
  // parse() of a stream takes trailing NULs as a terminator; check() reads bytes only.
  EXPECT_NE("", checkErrorOf(std::string("[1]\0", 4)));
  EXPECT_EQ("line 1, column 1: empty document: the text holds no JSON value", checkErrorOf(""));
}

TEST(NukJSONReaderErrors, EmptyDocuments) {
  EXPECT_EQ("line 1, column 1: empty document: the text holds no JSON value", errorOf(""));
  EXPECT_EQ("line 1, column 1: empty document: the text holds no JSON value",
            errorOf(std::string("\0", 1)));
  EXPECT_EQ("line 1, column 1: empty document: the text holds no JSON value", errorOf("  \n\t "));
  Counter counter;
  // A null pointer with size 0 counts as an empty document and must throw, not crash.
  nuk::DataBufferInputStream in(nullptr, 0);
  nuk::JSONReader reader;
  reader.setInputStream(&in);
  EXPECT_THROW(reader.parse(counter), nuk::Exception);
}

TEST(NukJSONReaderErrors, TrailingNulIsTheTerminatorUnlessStrict) {
  // The length of 4 keeps the NUL in the string; without it the string would stop after 123.
  std::string text("123\0", 4);
  Counter counter;
  nuk::DataBufferInputStream in(text.data(), text.size());
  nuk::JSONReader reader;
  reader.setInputStream(&in);
  EXPECT_EQ(0, reader.parse(counter));
  // A number on its own is a whole document and raises a single event, with no start or end around
  // it.
  EXPECT_EQ(1, counter.events);
  // The same reader and stream are used again, and the error in column 4 shows that the second
  // parse sees the text from its start. Now the NUL after 123 counts as a character that follows
  // the value.
  reader.setIgnoreTrailingNul(false);
  try {
    reader.parse(counter);
    FAIL();
  } catch (const nuk::Exception& e) {
    EXPECT_STREQ(
        "line 1, column 4: unexpected U+0000 (NUL) after the end of the JSON value (only one value "
        "is "
        "allowed)",
        e.message());
  }
  // Only the NUL bytes at the very end are dropped.
  EXPECT_EQ("line 1, column 4: unexpected end of the text, expected a value",
            errorOf(std::string("[1,\0\0", 5)));
}

TEST(NukJSONReaderErrors, NestingDeeperThan1024IsRefused) {
  // Balanced, so depth is the only fault: 1024 levels are allowed, and the 1025th '[' stands in
  // column 1025.
  std::string deep = std::string(1025, '[') + std::string(1025, ']');
  EXPECT_EQ("line 1, column 1025: arrays and objects nested deeper than 1024 levels",
            errorOf(deep));
  std::string objects;
  // Each round adds five characters, so the 1025th '{' stands in column 1024 * 5 + 1 = 5121. The
  // objects are never closed, but the depth is reported first because its fault comes earlier.
  for (int i = 0; i < 1025; ++i) objects += "{\"k\":";
  EXPECT_EQ("line 1, column 5121: arrays and objects nested deeper than 1024 levels",
            errorOf(objects));
}

TEST(NukJSONReaderErrors, TwoHundredThousandOpenBracketsDoNotCrash) {
  // The reader has to stop at level 1025 instead of going on through the rest; a reader that
  // called itself for each bracket could run out of stack here.
  std::string text(200000, '[');
  std::string message = errorOf(text);
  EXPECT_EQ("line 1, column 1025: arrays and objects nested deeper than 1024 levels", message);
  // With the brackets closed the answer is the same, since the text after the fault plays no part.
  std::string balanced = std::string(200000, '[') + std::string(200000, ']');
  EXPECT_EQ("line 1, column 1025: arrays and objects nested deeper than 1024 levels",
            errorOf(balanced));
}

}  // namespace
