// nuk::JSONReader: the event sequence for small documents, number and
// string routing, the NKJSON slot order, and the JSONTestSuite conformance
// run (every y_ file accepted and reported in full, every n_ file refused,
// every i_ file either way without a crash).
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "anno/nuk/exception.h"
#include "anno/nuk/json.h"
#include "anno/nuk/string.h"

namespace {

// Records every event as a short token; keys are written as key=.
class Recorder : public nuk::NKJSON {
 public:
  // One token per callback, opens and closes included, in the order the reader raised them.
  std::vector<std::string> events;
  // depth follows open() and close() and is back at 0 when the events balance. values goes up in
  // add() alone, so it counts scalars and leaves containers out.
  int depth = 0, maxDepth = 0, values = 0;

  // The separator goes in front of a token once s holds text, so the result has no space at either
  // end and can be compared whole with a literal.
  std::string joined() const {
    std::string s;
    for (const std::string& e : events) s += (s.empty() ? "" : " ") + e;
    return s;
  }

  // Returning this keeps events sent to a substream in the same list, and it leaves
  // release_substream nothing to free.
  nuk::NKJSON* create_substream() override { return this; }
  void release_substream(nuk::NKJSON&) override {}
  void start_object(const char* key, bool) override { open(k(key) + "{"); }
  void object_value(const char* key, const char* text, int length) override {
    add(k(key) + "s8:" + show(text, length));
  }
  void object_value(const char* key, const unsigned short* text, int length) override {
    add(k(key) + "s16:" + show(text, length));
  }
  // The WString, int and Object overloads write markers that none of the expected strings contain.
  // A value routed to one of them therefore shows up as a mismatch.
  void object_value(const char* key, const nuk::WString&) override { add(k(key) + "WString"); }
  void object_value(const char* key, int v) override { add(k(key) + "int:" + std::to_string(v)); }
  // The token "i:" stands for the long long slot and "int:" for the int slot, so a test can tell
  // which overload the reader chose.
  void object_value(const char* key, long long v) override {
    add(k(key) + "i:" + std::to_string(v));
  }
  void object_value(const char* key, double v) override { add(k(key) + "d:" + num(v)); }
  void object_value(const char* key, bool v) override { add(k(key) + (v ? "true" : "false")); }
  void object_value(const char* key, const nuk::AbstractObject&) override {
    add(k(key) + "Object");
  }
  void object_value(const char* key) override { add(k(key) + "null"); }
  void end_object() override { close("}"); }
  void start_array(const char* key, bool) override { open(k(key) + "["); }
  void array_value(const char* text, int length) override { add("s8:" + show(text, length)); }
  void array_value(const unsigned short* text, int length) override {
    add("s16:" + show(text, length));
  }
  void array_value(const nuk::WString&) override { add("WString"); }
  void array_value(int v) override { add("int:" + std::to_string(v)); }
  void array_value(long long v) override { add("i:" + std::to_string(v)); }
  void array_value(double v) override { add("d:" + num(v)); }
  void array_value(bool v) override { add(v ? "true" : "false"); }
  void array_value(const nuk::AbstractObject&) override { add("Object"); }
  void array_value() override { add("null"); }
  void end_array() override { close("]"); }

 private:
  // A null key adds no prefix, while an empty name still adds "=". An unnamed object therefore
  // reads "{" and a member named "" reads "={".
  static std::string k(const char* key) { return key ? std::string(key) + "=" : ""; }
  static std::string num(double v) {
    char buf[40];
    // Seventeen significant digits tell any two doubles apart, so a wrongly rounded value changes
    // the token. That is why 0.1 appears as 0.10000000000000001. Negative zero keeps its sign as
    // "-0".
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
  }
  // 8-bit text: printable ASCII as is, other bytes as \xHH.
  static std::string show(const char* text, int length) {
    std::string s;
    // The loop runs by length and not to a terminator, so a NUL inside the text is shown as \x00
    // and the bytes after it still count.
    for (int i = 0; i < length; ++i) {
      // Where char is signed, a byte such as 0xC3 would be negative and widen to FFFFFFC3 in the
      // %X output. The unsigned cast keeps it at two digits.
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0x20 && c < 0x7F) {
        s += static_cast<char>(c);
      } else {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        s += buf;
      }
    }
    return s;
  }
  // UTF-16 text: printable ASCII as is, other units as \uHHHH; also checks
  // the terminator the reader promises.
  static std::string show(const unsigned short* text, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) {
      if (text[i] >= 0x20 && text[i] < 0x7F) {
        s += static_cast<char>(text[i]);
      } else {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04X", text[i]);
        s += buf;
      }
    }
    if (text[length] != 0) s += "<no terminator>";
    return s;
  }
  void add(const std::string& e) {
    events.push_back(e);
    ++values;
  }
  void open(const std::string& e) {
    events.push_back(e);
    // The depth is raised before the comparison, so a single "[]" gives a maxDepth of 1.
    if (++depth > maxDepth) maxDepth = depth;
  }
  void close(const std::string& e) {
    events.push_back(e);
    --depth;
  }
};

// Reads a text that must be accepted and returns its events as one string. Exceptions are not
// caught here, so a refusal ends the calling test. Pass rec to look at the counters afterwards; it
// must be fresh, since events are appended. The checks are EXPECT and not ASSERT because ASSERT
// macros need a function returning void.
std::string parse(const std::string& text, Recorder* rec = nullptr) {
  Recorder local;
  Recorder& r = rec ? *rec : local;
  nuk::DataBufferInputStream in;
  // The explicit size carries NUL bytes in the text through to the reader, which the trailing NUL
  // test depends on.
  in.open(text.data(), text.size());
  nuk::JSONReader reader;
  reader.setInputStream(&in);
  EXPECT_EQ(0, reader.parse(r));
  EXPECT_EQ(0, r.depth) << "unbalanced events";
  return r.joined();
}

TEST(NukJSONReader, EventSequenceOfSmallDocuments) {
  EXPECT_EQ("[ ]", parse("[]"));
  EXPECT_EQ("{ }", parse("{}"));
  // A scalar is accepted as the whole document, and white space around it raises no event.
  EXPECT_EQ("i:5", parse(" 5 "));
  EXPECT_EQ("s8:top", parse("\"top\""));
  EXPECT_EQ("null", parse("null"));
  // Members carry their name in the token, while the array element has a null key and so shows a
  // bare "{".
  EXPECT_EQ("[ { type=s8:hl-text range={ start=i:3 end=i:10 } style=s8:color: red } ]",
            parse("[{\"type\":\"hl-text\",\"range\":{\"start\":3,\"end\":10},"
                  "\"style\":\"color: red\"}]"));
  EXPECT_EQ(
      "{ a=[ i:1 [ ] { } null true false ] b=null c=true d=false e={ f=[ ] } }",
      parse(
          "{\"a\":[1,[],{},null,true,false],\"b\":null,\"c\":true,\"d\":false,\"e\":{\"f\":[]}}"));
  // Member order is document order, duplicates included.
  EXPECT_EQ("{ z=i:1 a=i:2 z=i:3 }", parse("{\"z\":1,\"a\":2,\"z\":3}"));
}

TEST(NukJSONReader, MemberNamesAreZeroTerminatedUtf8) {
  // Names are printed raw by k(), unlike values, so the expected text holds the real UTF-8 bytes
  // and a real tab. The escaped pair d83d, de00 joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
  // which is F0 9F 98 80 in UTF-8, handed over as one character.
  EXPECT_EQ("{ caf\xC3\xA9=i:1 \xF0\x9F\x98\x80=[ ] x\ty={ } ={ } }",
            parse("{\"caf\xC3\xA9\":1,\"\\ud83d\\ude00\":[],\"x\\ty\":{},\"\":{}}"));
}

TEST(NukJSONReader, TrailingNulBytesAreIgnored) {
  // The count is needed because a std::string built from a literal alone stops at the first NUL.
  // Here 5 characters and 2 NULs make 7; below, 9 characters and 1 NUL make 10.
  std::string text("[1,2]\0\0", 7);
  EXPECT_EQ("[ i:1 i:2 ]", parse(text));
  std::string zeroTerminated("{\"a\":\"b\"}\0", 10);
  EXPECT_EQ("{ a=s8:b }", parse(zeroTerminated));
}

TEST(NukJSONReader, Numbers) {
  // The two long numbers are the limits of long long and must stay integers. "-0" without a
  // fraction or exponent is an integer too, so its sign is lost, while "-0.0" below is a double
  // and keeps it.
  EXPECT_EQ("[ i:0 i:0 i:-1 i:9223372036854775807 i:-9223372036854775808 ]",
            parse("[0,-0,-1,9223372036854775807,-9223372036854775808]"));
  // Beyond int64 (but within uint64): double.
  EXPECT_EQ("[ d:9.2233720368547758e+18 d:1.8446744073709552e+19 ]",
            parse("[9223372036854775808,18446744073709551615]"));
  // A fraction or an exponent makes the number a double even if its value is whole, as 1E2 shows.
  // 1e-400 is too small for a double and is read as 0 instead of being refused.
  EXPECT_EQ(
      "[ d:1.5 d:-0 d:1.0000000000000001e+300 d:2.2250738585072014e-308 d:0 d:100 "
      "d:0.10000000000000001 ]",
      parse("[1.5,-0.0,1e300,2.2250738585072014e-308,1e-400,1E2,0.1]"));
  // More than 19 significant digits are read exactly (correctly rounded).
  EXPECT_EQ("[ d:1.2345678901234568e+29 d:3.1415926535897931 ]",
            parse("[123456789012345678901234567890.0,3.14159265358979323846264338327950288]"));
  EXPECT_EQ("{ n=i:42 x=d:-2.5 }", parse("{\"n\":42,\"x\":-2.5e0}"));
}

TEST(NukJSONReader, StringsAsciiVersusNonAsciiRouting) {
  // ASCII only: 8-bit slots, with the length (escapes decoded, \u0000 kept).
  EXPECT_EQ("[ s8:plain s8:a\"b\\/\\x08\\x0C\\x0A\\x0D\\x09 s8:x\\x00y s8: ]",
            parse("[\"plain\",\"a\\\"b\\\\\\/\\b\\f\\n\\r\\t\",\"x\\u0000y\",\"\"]"));
  // Routing looks at the decoded characters: an escape that yields an ASCII letter still goes to
  // the 8-bit slot.
  EXPECT_EQ("{ k=s8:A }", parse("{\"k\":\"\\u0041\"}"));
  // Anything else: UTF-16 slots, zero-terminated.
  EXPECT_EQ("[ s16:caf\\u00E9 s16:\\uD83D\\uDE00! s16:\\u20AC ]",
            parse("[\"caf\xC3\xA9\",\"\xF0\x9F\x98\x80!\",\"\\u20ac\"]"));
  // One non-ASCII character moves the whole string to the 16-bit slot. The NUL in the middle is
  // kept, so handlers have to go by the length and not by the terminator.
  EXPECT_EQ("{ t=s16:\\u00E9\\u0000x }", parse("{\"t\":\"\\u00e9\\u0000x\"}"));
}

TEST(NukJSONReader, DeepButAllowedNesting) {
  // 1024 opening and 1024 closing brackets give the 2048 events expected below.
  std::string text = std::string(1024, '[') + std::string(1024, ']');
  Recorder r;
  parse(text, &r);
  EXPECT_EQ(1024, r.maxDepth);
  EXPECT_EQ(2048u, r.events.size());
  std::string objects;
  // 1023 nested objects surround the scalar 1, which adds to values but not to depth.
  for (int i = 0; i < 1023; ++i) objects += "{\"a\":";
  objects += "1";
  for (int i = 0; i < 1023; ++i) objects += "}";
  Recorder r2;
  parse(objects, &r2);
  EXPECT_EQ(1023, r2.maxDepth);
  EXPECT_EQ(1, r2.values);
}

TEST(NukJSONReader, HandlerExceptionsPassThrough) {
  struct Throwing : Recorder {
    // Throws at the first closing brace, in the middle of parse(). Code 137 differs from the 15
    // that syntax faults carry in the tests below, so a reader that wrapped the exception in its
    // own error would be noticed.
    void end_object() override { throw nuk::Exception(137, "Stack.top(): Stack is empty"); }
  } handler;
  std::string text = "[{}]";
  nuk::DataBufferInputStream in(text.data(), text.size());
  nuk::JSONReader reader;
  reader.setInputStream(&in);
  try {
    reader.parse(handler);
    FAIL();
  } catch (const nuk::Exception& e) {
    EXPECT_EQ(137u, e.code());
    EXPECT_STREQ("Stack.top(): Stack is empty", e.message());
  }
}

// A large top-level array is read in batches of elements: elements whose
// strings hold brackets, commas, quotes and backslashes, cut anywhere
// into batches, raise what each raises alone, in order.
std::vector<std::string> manyElements(size_t count) {
  // Each shape must take exactly two %zu, because one snprintf call with two arguments serves them
  // all. The fifth shape with i = 4 gives "4.25e-5".
  static const char* const kShapes[] = {
      "{\"type\": \"hl-text\", \"range\": {\"acc\": %zu, \"accend\": %zu}, \"quote\": \"a,]}\"}",
      "[%zu, -%zu, 1.5e3, true, false, null, \"[{\\\"\\\\\"]",
      "\"caf\\u00e9 %zu \\\"]\\\" %zu \xC3\xA9\"",
      "{\"n\": {\"deep\": [[%zu], {\"k\": \"}\"}]}, \"big\": 18446744073709551615, \"m\": %zu}",
      "%zu.25e-%zu",
  };
  std::vector<std::string> out;
  // The longest shape stays well under 256 characters, so no element is cut short into malformed
  // text.
  char buf[256];
  for (size_t i = 0; i < count; ++i) {
    // The second argument runs from 1 to 7, out of step with the five shapes, so elements of the
    // same shape differ in more than their index.
    std::snprintf(buf, sizeof buf, kShapes[i % 5], i, i % 7 + 1);
    out.emplace_back(buf);
  }
  return out;
}

// Joins the elements into one array with changing separators: a space, a comma and a tab after
// every third element, a comma and a newline after the others. White space thus occurs on both
// sides of commas, and most elements start a new line, which the line number check below makes use
// of.
std::string joinedArray(const std::vector<std::string>& elements) {
  std::string text = " [\n";
  for (size_t i = 0; i < elements.size(); ++i)
    text += elements[i] + (i + 1 < elements.size() ? (i % 3 == 0 ? " ,\t" : ",\n") : "\n");
  return text + "] \n";
}

TEST(NukJSONReader, LargeArraysRaiseWhatEachElementRaisesAlone) {
  const std::vector<std::string> elements = manyElements(6000);  // about 290 KB
  std::string expected = "[";
  for (const std::string& e : elements) {
    // Reading each element in a small array of its own gives the reference events.
    const std::string alone = parse("[" + e + "]");
    // Removes the "[ " in front and the " ]" behind, four characters in all. For "[ i:5 ]", 7
    // characters long, substr(2, 3) leaves "i:5".
    expected += " " + alone.substr(2, alone.size() - 4);
  }
  expected += " ]";
  const std::string text = joinedArray(elements);
  // Guards the purpose of the test: with shorter shapes or fewer elements the text might no longer
  // be large enough to be read in batches.
  ASSERT_GT(text.size(), 250000u);
  EXPECT_EQ(expected, parse(text));
}

// Nothing is raised before the whole text is known to be well formed,
// also when the fault is in the last of many batches (the last case ends
// inside a string, after a backslash).
TEST(NukJSONReader, AFaultAtTheEndOfALargeArrayRaisesNothing) {
  const std::vector<std::string> elements = manyElements(6000);
  const std::string good = joinedArray(elements);
  // The faults all come after the last element's first line.
  const size_t lastLine = 1 + static_cast<size_t>(std::count(
                                  good.begin(), good.begin() + good.rfind(elements.back()), '\n'));
  // The faults in order: a comma before the closing bracket, a member without a colon, a second
  // top-level value, a cut inside the last number, and an open string. The cut takes five
  // characters, the final digit and the four after it, so the text ends in "5999.25e-" with an
  // empty exponent.
  for (const std::string& text :
       {good.substr(0, good.rfind(']')) + ",]",
        good.substr(0, good.rfind(elements.back())) + "{\"x\" 1}]", good + "[]",
        good.substr(0, good.size() - 5), good.substr(0, good.rfind(elements.back())) + "\"\\"}) {
    // A new recorder for each text, so that events from one cannot hide or cause a failure in the
    // next.
    Recorder r;
    // Exactly the text's bytes, so that a read past its end is caught.
    const std::vector<char> bytes(text.begin(), text.end());
    nuk::DataBufferInputStream in(bytes.data(), bytes.size());
    nuk::JSONReader reader;
    reader.setInputStream(&in);
    try {
      reader.parse(r);
      ADD_FAILURE() << "accepted: ..." << text.substr(text.size() - 40);
    } catch (const nuk::Exception& e) {
      EXPECT_EQ(15u, e.code());
      const std::string message = e.message();
      // rfind with position 0 can match at the start alone, so this asks whether the message
      // begins with "line ".
      EXPECT_EQ(0u, message.rfind("line ", 0)) << message;
      // substr(5) drops "line " and stoul stops at the first character after the digits. The test
      // asks for at least lastLine because the five faults do not share one line. A line counted
      // from the start of a batch instead of the whole text would come out too small.
      EXPECT_GE(std::stoul(message.substr(5)), lastLine) << message;
    }
    // Checked after the try block, so it holds for refused and wrongly accepted texts alike.
    EXPECT_TRUE(r.events.empty()) << r.events.size() << " events";
  }
}

TEST(NukJSONReader, NoStreamIsAnError) {
  Recorder r;
  // setInputStream is left out on purpose; parse() has to report that by throwing.
  nuk::JSONReader reader;
  EXPECT_THROW(reader.parse(r), nuk::Exception);
}

#if defined(__GNUC__) && defined(__LP64__) && !defined(_WIN32)
// Itanium C++ ABI: a pointer to a virtual member function holds
// 1 + the byte offset of its vtable slot.
template <class M>
long slotOf(M m) {
  long v;
  // Copies the first word of the member pointer, since no cast turns one into an integer. A slot
  // 24 bytes into the table is stored as 25, and (25 - 1) / 8 gives slot 3.
  std::memcpy(&v, &m, sizeof v);
  return (v - 1) / static_cast<long>(sizeof(void*));
}

// Slots follow the order of declaration, so adding, removing or moving a virtual function in
// NKJSON shifts the numbers of those after it. A virtual destructor declared first would move
// create_substream away from 0. The casts pick one overload, as the bare name is ambiguous.
TEST(NukNKJSON, CallbackSlotOrder) {
  using N = nuk::NKJSON;
  EXPECT_EQ(0, slotOf(&N::create_substream));
  EXPECT_EQ(1, slotOf(&N::release_substream));
  EXPECT_EQ(2, slotOf(&N::start_object));
  EXPECT_EQ(3, slotOf(static_cast<void (N::*)(const char*, const char*, int)>(&N::object_value)));
  EXPECT_EQ(
      4,
      slotOf(static_cast<void (N::*)(const char*, const unsigned short*, int)>(&N::object_value)));
  EXPECT_EQ(5,
            slotOf(static_cast<void (N::*)(const char*, const nuk::WString&)>(&N::object_value)));
  EXPECT_EQ(6, slotOf(static_cast<void (N::*)(const char*, int)>(&N::object_value)));
  EXPECT_EQ(7, slotOf(static_cast<void (N::*)(const char*, long long)>(&N::object_value)));
  EXPECT_EQ(8, slotOf(static_cast<void (N::*)(const char*, double)>(&N::object_value)));
  EXPECT_EQ(9, slotOf(static_cast<void (N::*)(const char*, bool)>(&N::object_value)));
  EXPECT_EQ(
      10,
      slotOf(static_cast<void (N::*)(const char*, const nuk::AbstractObject&)>(&N::object_value)));
  EXPECT_EQ(11, slotOf(static_cast<void (N::*)(const char*)>(&N::object_value)));
  EXPECT_EQ(12, slotOf(&N::end_object));
  EXPECT_EQ(13, slotOf(&N::start_array));
  EXPECT_EQ(14, slotOf(static_cast<void (N::*)(const char*, int)>(&N::array_value)));
  EXPECT_EQ(15, slotOf(static_cast<void (N::*)(const unsigned short*, int)>(&N::array_value)));
  EXPECT_EQ(16, slotOf(static_cast<void (N::*)(const nuk::WString&)>(&N::array_value)));
  EXPECT_EQ(17, slotOf(static_cast<void (N::*)(int)>(&N::array_value)));
  EXPECT_EQ(18, slotOf(static_cast<void (N::*)(long long)>(&N::array_value)));
  EXPECT_EQ(19, slotOf(static_cast<void (N::*)(double)>(&N::array_value)));
  EXPECT_EQ(20, slotOf(static_cast<void (N::*)(bool)>(&N::array_value)));
  EXPECT_EQ(21, slotOf(static_cast<void (N::*)(const nuk::AbstractObject&)>(&N::array_value)));
  EXPECT_EQ(22, slotOf(static_cast<void (N::*)()>(&N::array_value)));
  EXPECT_EQ(23, slotOf(&N::end_array));
}
#endif

// ---- JSONTestSuite ----

std::string readFile(const std::string& path) {
  // Binary mode keeps carriage returns and other bytes as they are in the file. A file that cannot
  // be opened gives an empty string.
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Returns the full paths of the suite's files of one kind, in whatever order readdir gives. A
// missing directory gives an empty list, so callers must check the count or their loops would pass
// without testing a thing.
std::vector<std::string> suiteFiles(char kind) {
  std::vector<std::string> names;
  std::string dir = std::string(ANNO_TEST_DATA) + "/JSONTestSuite/test_parsing";
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    // The size test comes first because substr(n.size() - 5) would wrap around for names shorter
    // than ".json".
    if (n.size() > 5 && n[0] == kind && n[1] == '_' && n.substr(n.size() - 5) == ".json")
      names.push_back(dir + "/" + n);
  }
  closedir(d);
  return names;
}

// Counts the values and containers of a JSON text with a tiny scanner of
// its own (for accepted texts only), to compare with the events.
void countTokens(const std::string& t, int* containers, int* scalars) {
  *containers = *scalars = 0;
  // No increment here, as each branch moves i past what it has read. For {"a":[1,"b"]} the result
  // is 2 containers and 2 scalars.
  for (size_t i = 0; i < t.size();) {
    char c = t[i];
    // A backslash skips two characters, so an escaped quote does not end the string.
    if (c == '"') {
      ++i;
      while (t[i] != '"') i += t[i] == '\\' ? 2 : 1;
      ++i;
      // a member name is followed by ':'
      size_t j = i;
      while (j < t.size() && std::strchr(" \t\r\n", t[j])) ++j;
      // A name is not a value and Recorder does not count it either. The colon itself is passed
      // over by the last branch.
      if (j < t.size() && t[j] == ':') continue;
      ++*scalars;
    } else if (c == '[' || c == '{') {
      // Containers count at their opening bracket; the closing one falls through to the last
      // branch.
      ++*containers;
      ++i;
    } else if (c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n') {
      // The whole number or literal is consumed up to the next delimiter, so that the digits of
      // -1.5e3 count once.
      ++*scalars;
      while (i < t.size() && !std::strchr(",]} \t\r\n", t[i])) ++i;
    } else {
      ++i;
    }
  }
}

TEST(NukJSONTestSuite, AcceptsEveryYFileAndReportsItInFull) {
  std::vector<std::string> files = suiteFiles('y');
  ASSERT_GE(files.size(), 90u) << "JSONTestSuite not found under " << ANNO_TEST_DATA;
  for (const std::string& path : files) {
    std::string text = readFile(path);
    Recorder r;
    nuk::DataBufferInputStream in(text.data(), text.size());
    nuk::JSONReader reader;
    reader.setInputStream(&in);
    // Each file is an exact text, so a NUL at its end has to be judged as content.
    reader.setIgnoreTrailingNul(false);
    try {
      reader.parse(r);
    } catch (const nuk::Exception& e) {
      ADD_FAILURE() << path << " refused: " << e.message();
      // The events of a refused file cannot be compared with its tokens.
      continue;
    }
    EXPECT_EQ(0, r.depth) << path << ": events do not balance";
    int containers, scalars;
    countTokens(text, &containers, &scalars);
    int opened = 0;
    // open() puts the bracket last, after any name, so the final character marks an opening event
    // with or without a key.
    for (const std::string& e : r.events)
      if (!e.empty() && (e.back() == '[' || e.back() == '{')) ++opened;
    EXPECT_EQ(containers, opened) << path;
    EXPECT_EQ(scalars, r.values) << path << ": " << r.joined();
  }
}

TEST(NukJSONTestSuite, RefusesEveryNFileWithAnException) {
  std::vector<std::string> files = suiteFiles('n');
  ASSERT_GE(files.size(), 180u);
  for (const std::string& path : files) {
    std::string text = readFile(path);
    Recorder r;
    nuk::DataBufferInputStream in(text.data(), text.size());
    nuk::JSONReader reader;
    reader.setInputStream(&in);
    // The suite's files are exact texts: a final NUL byte is content
    // (n_multidigit_number_then_00.json), not a terminator.
    reader.setIgnoreTrailingNul(false);
    try {
      reader.parse(r);
      ADD_FAILURE() << path << " accepted: " << r.joined();
    } catch (const nuk::Exception& e) {
      EXPECT_EQ(15u, e.code()) << path;
      EXPECT_EQ(0, std::strncmp(e.message(), "line ", 5)) << path << ": " << e.message();
      // A handler must see nothing of a refused text, even if the fault comes after many good
      // values.
      EXPECT_TRUE(r.events.empty()) << path << ": events raised before the error";
    }
  }
}

// Either outcome passes, but a refusal has to be a nuk::Exception with code 15 and an accepted
// text has to leave balanced events. Another exception type would fail the test.
TEST(NukJSONTestSuite, ImplementationDefinedFilesDoNotCrash) {
  std::vector<std::string> files = suiteFiles('i');
  ASSERT_GE(files.size(), 30u);
  for (const std::string& path : files) {
    std::string text = readFile(path);
    Recorder r;
    nuk::DataBufferInputStream in(text.data(), text.size());
    nuk::JSONReader reader;
    reader.setInputStream(&in);
    reader.setIgnoreTrailingNul(false);
    try {
      reader.parse(r);
      EXPECT_EQ(0, r.depth) << path;
    } catch (const nuk::Exception& e) {
      EXPECT_EQ(15u, e.code()) << path;
    }
  }
}

}  // namespace
