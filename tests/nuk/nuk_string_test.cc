// nuk::String and nuk::WString: construction, UTF-8 widening and narrowing,
// trim, indexOf, append, the stable hash and equality.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anno/nuk/exception.h"
#include "anno/nuk/string.h"

namespace {

// Checks the string classes by building small strings, changing or converting them, and comparing
// the result as counted data. units() and bytes() copy chars() up to length(), so a zero in the
// middle of the text or a wrong length shows up, which a comparison of C strings would hide. Each
// case builds its own strings, so the cases share no state and can run in any order. The last two
// cases turn to the base object's default behaviour and to the exception type that the range
// checks throw.
std::vector<uint16_t> units(const nuk::WString& w) {
  return std::vector<uint16_t>(w.chars(), w.chars() + w.length());
}

std::string bytes(const nuk::String& s) {
  return std::string(s.chars(), static_cast<size_t>(s.length()));
}

TEST(NukString, NullAndEmptyAreEmptyAndTerminated) {
  // The cast names the byte-pointer constructor, so the null case tests the same path as ordinary
  // C text.
  nuk::String a(static_cast<const char*>(nullptr));
  nuk::String b;
  nuk::String c("");
  for (const nuk::String* s : {&a, &b, &c}) {
    EXPECT_EQ(0, s->length());
    // ASSERT rather than EXPECT, because the next line reads through the pointer and would crash
    // on null.
    ASSERT_NE(nullptr, s->chars());
    EXPECT_EQ('\0', s->chars()[0]);
  }
  // WString takes both 16-bit and byte pointers, so a bare nullptr would be ambiguous; the two
  // casts test each constructor.
  nuk::WString w(static_cast<const uint16_t*>(nullptr));
  nuk::WString w8(static_cast<const char*>(nullptr));
  EXPECT_EQ(0, w.length());
  EXPECT_EQ(0, w8.length());
  ASSERT_NE(nullptr, w.chars());
  EXPECT_EQ(0, w.chars()[0]);
}

TEST(NukString, SubstringConstructionKeepsEmbeddedNul) {
  const char text[] = "ab\0cd";
  // The third argument is a count, not an end offset: start 1 and count 4 give 'b', 0, 'c', 'd'.
  // The zero is copied as data and does not end the text.
  nuk::String s(text, 1, 4);
  EXPECT_EQ(4, s.length());
  EXPECT_EQ(std::string("b\0cd", 4), bytes(s));
  // The terminator sits just past the counted text, at index 4, even though the text holds a zero
  // of its own.
  EXPECT_EQ('\0', s.chars()[4]);
  EXPECT_THROW(nuk::String(text, -1, 2), nuk::Exception);
  EXPECT_THROW(nuk::String(text, 0, -2), nuk::Exception);
  EXPECT_EQ(0, nuk::String(nullptr, 0, 0).length());
}

TEST(NukString, CopyAndAssign) {
  nuk::String a("hello");
  nuk::String b(a);
  nuk::String c("x");
  c = a;
  // A length of -1 means up to the terminator, so all six characters of " world" are added.
  // Appending after the copies were made shows that b and c do not follow changes in a.
  a.append(" world", -1);
  EXPECT_EQ("hello world", bytes(a));
  EXPECT_EQ("hello", bytes(b));
  EXPECT_EQ("hello", bytes(c));
  nuk::String& alias = c;
  c = alias;  // self-assignment keeps the text
  EXPECT_EQ("hello", bytes(c));
}

TEST(NukString, TrimRemovesExactlyTabLfCrSpace) {
  // Both ends carry a mix of the four blanks, while the single space between the words must
  // survive.
  nuk::String s("\t\n\r  bold weight \r\n\t ");
  s.trim();
  EXPECT_EQ("bold weight", bytes(s));
  nuk::String other("\vx\f");  // vertical tab and form feed are not blanks
  other.trim();
  EXPECT_EQ("\vx\f", bytes(other));
  nuk::String blanks(" \t\r\n");
  blanks.trim();
  EXPECT_EQ(0, blanks.length());
  EXPECT_EQ('\0', blanks.chars()[0]);
  nuk::WString w("  wide\t");
  w.trim();
  EXPECT_EQ(nuk::WString("wide"), w);
}

TEST(NukString, IndexOf) {
  nuk::String s("font-weight: bolder; bold");
  // The match is a plain substring search, so the first hit is inside "bolder" at 13. Starting at
  // 14 skips it and finds the separate word at 21.
  EXPECT_EQ(13, s.indexOf("bold", 0));
  EXPECT_EQ(21, s.indexOf("bold", 14));
  EXPECT_EQ(-1, s.indexOf("italic", 0));
  EXPECT_EQ(-1, s.indexOf("bold", 100));
  // A negative start is treated as 0, whereas a start past the end finds nothing.
  EXPECT_EQ(0, s.indexOf("font", -5));
  EXPECT_EQ(3, s.indexOf("", 3));
  EXPECT_EQ(-1, s.indexOf(static_cast<const char*>(nullptr), 0));
  EXPECT_EQ(-1, nuk::String("Bold").indexOf("bold", 0));  // case-sensitive
  // The two bytes of e acute become one unit, so w has three units and indices count units, not
  // bytes. The needle is passed without a length and therefore needs its closing zero.
  nuk::WString w("a\xC3\xA9z");
  const uint16_t needle[] = {0xE9, 'z', 0};
  EXPECT_EQ(1, w.indexOf(needle, 0));
}

TEST(NukString, AppendAndCapacity) {
  nuk::String s;
  // Reserving room changes only the capacity; the length stays 0 until something is appended.
  s.insureCapacity(100);
  EXPECT_GE(s.capacity(), 100);
  EXPECT_EQ(0, s.length());
  for (int i = 0; i < 1000; ++i) s.append('x');
  EXPECT_EQ(1000, s.length());
  EXPECT_EQ('\0', s.chars()[1000]);
  // The source points into the buffer being extended. If growing released the old block before
  // copying, these ten characters would be read from freed memory.
  s.append(s.chars(), 10);  // from its own storage
  EXPECT_EQ(1010, s.length());
  nuk::WString w("ab");
  w.append(nuk::WString("cd"));
  // With an explicit count of 2 the leading zero is an ordinary unit, so w ends up with six units.
  const uint16_t nul[] = {0, 'e'};
  w.append(nul, 2);
  EXPECT_EQ((std::vector<uint16_t>{'a', 'b', 'c', 'd', 0, 'e'}), units(w));
  w.insureCapacity(50);
  EXPECT_GE(w.capacity(), 50);
  EXPECT_EQ(6, w.length());
}

TEST(NukWString, Utf8RoundTripIncludingSurrogatePairs) {
  // a, e acute, euro sign, grinning face (U+1F600), CJK
  const char* text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE4\xB8\xAD";
  nuk::WString w(text);
  // U+1F600 needs a pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits 0x3D give 0xD83D and
  // lower ten bits 0x200 give 0xDE00.
  EXPECT_EQ((std::vector<uint16_t>{0x61, 0xE9, 0x20AC, 0xD83D, 0xDE00, 0x4E2D}), units(w));
  EXPECT_EQ(std::string(text), bytes(w.toString()));
  // Braces are needed here: with parentheses the line would declare a function taking a String
  // named text.
  nuk::WString fromString{nuk::String(text)};
  EXPECT_EQ(w, fromString);
  EXPECT_TRUE(w.equals(fromString));
}

TEST(NukWString, MalformedUtf8BecomesReplacementCharacters) {
  // A cut-off sequence with a valid beginning yields one replacement for all its bytes, while in
  // the overlong, surrogate and out-of-range cases each byte yields its own. The literal before
  // "A" is split because a hex escape takes every hex digit that follows and would swallow the
  // letter.
  struct Case {
    std::string in;
    std::vector<uint16_t> out;
  } cases[] = {
      {"\xFF", {0xFFFD}},
      {"a\x80z", {'a', 0xFFFD, 'z'}},
      {"\xE2\x82x", {0xFFFD, 'x'}},                            // truncated 3-byte sequence
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},                          // overlong
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // encoded surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // above U+10FFFF
      {"\xF0\x9F\x98"
       "A",
       {0xFFFD, 'A'}},             // truncated 4-byte sequence
      {"\xF0\x9F\x98", {0xFFFD}},  // truncated at the end
  };
  for (const Case& c : cases) {
    nuk::String s(c.in.data(), 0, static_cast<int>(c.in.size()));
    EXPECT_EQ(c.out, units(nuk::WString(s))) << "input bytes: " << c.in.size();
  }
}

TEST(NukWString, LoneSurrogatesNarrowToReplacementCharacter) {
  // 0xD800 is followed by a letter, 0xDC00 has no high half before it, and 0xD83D ends the input.
  // The last two are adjacent but in the wrong order, so they do not form a pair and give two
  // replacements.
  const uint16_t lone[] = {'a', 0xD800, 'b', 0xDC00, 0xD83D};
  nuk::WString w(lone, 0, 5);
  EXPECT_EQ(
      "a\xEF\xBF\xBD"
      "b\xEF\xBF\xBD\xEF\xBF\xBD",
      bytes(w.toString()));
}

TEST(NukWString, SubCopyAndRanges) {
  nuk::WString w("hello world");
  nuk::WString sub(w, 6, 5);
  EXPECT_EQ(nuk::WString("world"), sub);
  // A start equal to the length is allowed when the count is 0.
  EXPECT_EQ(0, nuk::WString(w, 11, 0).length());
  // The range is checked as a whole: start 7 is valid, but 7 + 5 = 12 exceeds the 11 units.
  EXPECT_THROW(nuk::WString(w, 7, 5), nuk::Exception);
  EXPECT_THROW(nuk::WString(w, -1, 2), nuk::Exception);
  // EXPECT_THROW checks only the type, so the error code needs a try block; FAIL() catches the
  // case where nothing is thrown.
  try {
    nuk::WString(w, 20, 1);
    FAIL();
  } catch (const nuk::Exception& e) {
    EXPECT_EQ(137u, e.code());
  }
  const uint16_t raw[] = {'x', 0, 'y', 'z'};
  nuk::WString withNul(raw, 0, 4);
  EXPECT_EQ(4, withNul.length());
  EXPECT_EQ(0, withNul.chars()[4]);
  EXPECT_EQ(2, nuk::WString(raw, 2, 2).length());
}

TEST(NukWString, HashIsStableFnv1aOverUnits) {
  // Fixed values: the iteration order of text-keyed tables depends on them.
  EXPECT_EQ(0x811c9dc5u, nuk::WString("").hashCode());
  EXPECT_EQ(0xe40c292cu, nuk::WString("a").hashCode());
  EXPECT_EQ(0xbf9cf968u, nuk::WString("foobar").hashCode());
  // Each 16-bit unit is mixed in by one xor and one multiplication, not byte by byte: (0x811c9dc5
  // ^ 0xE9) * 0x01000193, kept to 32 bits, is 0x6c0b6c44.
  EXPECT_EQ(0x6c0b6c44u, nuk::WString("\xC3\xA9").hashCode());
  EXPECT_EQ(0xcb31c4b8u, nuk::WString("\xF0\x9F\x98\x80").hashCode());
  const uint16_t withNul[] = {'a', 0, 'b'};
  // The zero unit takes part in the hash, and so does the 'b' after it.
  EXPECT_EQ(0x10f3abd2u, nuk::WString(withNul, 0, 3).hashCode());
  // Equal strings hash equally.
  EXPECT_EQ(nuk::WString("key").hashCode(), nuk::WString(nuk::String("key")).hashCode());
  // String hashes its bytes the same way.
  EXPECT_EQ(0xbf9cf968u, nuk::String("foobar").hashCode());
}

TEST(NukWString, Equals) {
  nuk::WString a("key"), b("key"), c("kez");
  const uint16_t withNul[] = {'k', 'e', 'y', 0};
  nuk::WString d(withNul, 0, 4);
  EXPECT_TRUE(a.equals(a));
  EXPECT_TRUE(a.equals(b));
  EXPECT_FALSE(a.equals(c));
  EXPECT_FALSE(a.equals(d));                   // same prefix, different length
  // Equality also depends on the type: the same text in a String and a WString is unequal, in both
  // directions.
  EXPECT_FALSE(a.equals(nuk::String("key")));  // not a WString
  EXPECT_TRUE(nuk::String("key").equals(nuk::String("key")));
  EXPECT_FALSE(nuk::String("key").equals(a));
  nuk::Object plain;
  // A plain Object equals only itself, so the base comparison is by identity rather than by
  // content.
  EXPECT_FALSE(a.equals(plain));
  EXPECT_TRUE(plain.equals(plain));
}

TEST(NukObject, DefaultsAreIdentityBased) {
  nuk::Object a, b;
  EXPECT_FALSE(a.equals(b));
  EXPECT_EQ(a.hashCode(), a.hashCode());
  EXPECT_NE(nullptr, a.className());
  EXPECT_STREQ(a.className(), a.className(b));
  EXPECT_GT(a.toString().length(), 0);
  nuk::String s("text");
  // The calls go through a base reference, so they must still reach the conversion of the actual
  // class. For the WString below, that means narrowing back to UTF-8.
  const nuk::AbstractObject& ao = s;
  EXPECT_EQ(nuk::String("text"), ao.toString());  // the object's own conversion
  nuk::WString w("\xC3\xA9");
  const nuk::AbstractObject& aw = w;
  EXPECT_EQ(nuk::String("\xC3\xA9"), aw.toString());
}

TEST(NukException, CarriesCodeMessageAndCause) {
  std::string text = "temporary message";
  nuk::Exception cause(25, "item could not be found");
  nuk::Exception e(137, text.c_str(), &cause, "file.cc", 12);
  text.assign("overwritten");  // the exception owns its copy
  EXPECT_EQ(137u, e.code());
  EXPECT_STREQ("temporary message", e.message());
  EXPECT_STREQ("temporary message", e.what());
  ASSERT_NE(nullptr, e.cause());
  EXPECT_EQ(25u, e.cause()->code());
  EXPECT_STREQ("file.cc", e.file());
  EXPECT_EQ(12, e.line());
  nuk::Exception copy = e;
  // A null message is stored as an empty string, so message() can be read without a null check.
  // The assignment below must replace both the code and the text.
  nuk::Exception assigned(0, nullptr);
  EXPECT_STREQ("", assigned.message());
  assigned = copy;
  EXPECT_EQ(137u, assigned.code());
  EXPECT_STREQ("temporary message", assigned.what());
  try {
    // Caught as std::exception, so this also requires public derivation from it and a what() that
    // carries the message.
    throw nuk::Exception(15, "bad parameter");
  } catch (const std::exception& ex) {
    EXPECT_STREQ("bad parameter", ex.what());
  }
}

}  // namespace
