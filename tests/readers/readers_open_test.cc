// The open path every reader shares: text decoded from a byte-order mark or
// a named encoding before the reader sees it, refusals of text that is not
// UTF-8, and what the builder adds to any document (object names, the
// properties section after the body).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/readers_test_support.h"
#include "util/param_names.h"

namespace {

using readers_test::ReaderTest;
using readers_test::Section;
using Sections = std::vector<Section>;

// One text file given as raw bytes. A null encoding means that none is named, so a byte-order mark
// decides, or UTF-8 if there is none.
struct DecodeCase {
  const char* name;
  std::string bytes;
  const char* encoding;
  std::vector<std::string> lines;  // the text items of section 0
};

class DecodeTest : public ReaderTest, public testing::WithParamInterface<DecodeCase> {};

TEST_P(DecodeTest, TheReaderSeesUtf8) {
  const DecodeCase& c = GetParam();
  // The null is the format, which is left open; only the encoding varies between the cases.
  uint64_t doc = open(c.bytes, "t.txt", nullptr, c.encoding);
  ASSERT_NE(0u, doc);
  // The extra parentheses keep the macro from splitting its argument at the comma, since braces do
  // not protect commas from the preprocessor.
  EXPECT_EQ((Sections{{0, c.lines}}), readers_test::sections(doc));
}

// The UTF-16 texts hold zero bytes, so their length is given; from the literal alone the string
// would end at the first zero. Change the count together with the bytes. In the big-endian case
// D83D DE00 is a surrogate pair for U+1F600, which is F0 9F 98 80 in UTF-8. A mark alone leaves no
// items, and a mark is dropped even when the encoding is named.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeTest,
    testing::Values(
        DecodeCase{"Utf8", "caf\xC3\xA9\n", nullptr, {"caf\xC3\xA9\n"}},
        DecodeCase{"Utf8ByteOrderMark", "\xEF\xBB\xBFok", nullptr, {"ok"}},
        DecodeCase{"Utf16LittleEndian",
                   std::string("\xFF\xFEh\0i\0\n\0\xE9\0", 10),
                   nullptr,
                   {"hi\n", "\xC3\xA9"}},
        DecodeCase{"Utf16BigEndian",
                   std::string("\xFE\xFF\0h\0i\xD8\x3D\xDE\x00", 10),
                   nullptr,
                   {"hi\xF0\x9F\x98\x80"}},
        DecodeCase{"Utf16MarkAlone", "\xFE\xFF", nullptr, {}},
        DecodeCase{"Latin1", "caf\xE9\n", "latin1", {"caf\xC3\xA9\n"}},
        DecodeCase{
            "Windows1252Quotes", "\x93quoted\x94", "cp1252", {"\xE2\x80\x9Cquoted\xE2\x80\x9D"}},
        DecodeCase{"NamedUtf16DropsItsMark", std::string("\xFF\xFEo\0k\0", 6), "utf-16le", {"ok"}}),
    test_names::ByName());

TEST_F(ReaderTest, TextThatIsNotUtf8SaysWhichEncodingToGive) {
  EXPECT_EQ(
      "a.txt: invalid UTF-8 at byte offset 3; if the text is in another encoding, name "
      "it: --encoding latin1 (or another ICU converter name: cp1252, iso-8859-15, "
      "shift_jis, ...)",
      refusal("caf\xE9", "a.txt"));
  // The hint depends on the bytes: 93 and 94 are curly quotes in cp1252 but control characters in
  // latin1, so cp1252 is proposed first here.
  EXPECT_EQ(
      "a.txt: invalid UTF-8 at byte offset 0; if the text is in another encoding, name "
      "it: --encoding cp1252 (or another ICU converter name: latin1, iso-8859-15, "
      "shift_jis, ...)",
      refusal("\x93q\x94", "a.txt"));
  // Offsets count the byte-order mark.
  EXPECT_EQ(0u,
            refusal("\xEF\xBB\xBF\xFF", "a.txt").find("a.txt: invalid UTF-8 at byte offset 3;"));
  // A byte the named encoding has no character for.
  EXPECT_EQ("a.txt: not valid us-ascii at byte offset 2",
            refusal("ab\x81", "a.txt", nullptr, "us-ascii"));
  // After the two bytes of the mark comes D800, a high surrogate without its partner. The message
  // names the encoding that the mark stands for.
  EXPECT_EQ("a.txt: not valid UTF-16LE at byte offset 2",
            refusal(std::string("\xFF\xFE\x00\xD8", 4), "a.txt"));
}

TEST_F(ReaderTest, ObjectsKeepTheirNames) {
  uint64_t doc = open(
      R"({"items": ["a", {"object": "logo.png"}, {"object": true}, {"object": ""}]})", "f.json");
  // An object whose name is true or empty is kept, with an empty name.
  EXPECT_EQ((Sections{{0, {"a", "object:logo.png", "object:", "object:"}}}),
            readers_test::sections(doc));
  const char* name = nullptr;
  EXPECT_EQ(ENGINE_ENOTFOUND, EngineGetObjectName(doc, 0, &name));  // a text item
  // Index 9 is past the four items and gets the same answer as a text item; a null result pointer
  // is a bad parameter even for item 1, which is an object.
  EXPECT_EQ(ENGINE_ENOTFOUND, EngineGetObjectName(doc, 9, &name));
  EXPECT_EQ(ENGINE_EBADPARAM, EngineGetObjectName(doc, 1, nullptr));
}

TEST_F(ReaderTest, HiddenTextSaysWhyItIsHidden) {
  uint64_t doc =
      open(R"({"items": ["a", {"text": "b", "hidden": true}, {"object": 1}]})", "f.json");
  // Starts at a value that is no kind, so the 0 expected below for visible text must have been
  // written by the call.
  uint32_t kind = 99;
  EXPECT_EQ(ENGINE_OK, EngineGetHiddenKind(doc, 0, &kind));
  EXPECT_EQ(0u, kind);
  EXPECT_EQ(ENGINE_OK, EngineGetHiddenKind(doc, 1, &kind));
  EXPECT_EQ(ENGINE_HIDDEN_TEXT, kind);
  EXPECT_EQ(ENGINE_ENOTFOUND, EngineGetHiddenKind(doc, 2, &kind));  // an object
  EXPECT_EQ(ENGINE_EBADPARAM, EngineGetHiddenKind(doc, 0, nullptr));
  EXPECT_STREQ("hidden run", EngineHiddenKindName(ENGINE_HIDDEN_TEXT, 1));
  EXPECT_STREQ("tracked deletions", EngineHiddenKindName(ENGINE_HIDDEN_DELETION, 2));
  EXPECT_STREQ("field codes", EngineHiddenKindName(ENGINE_HIDDEN_FIELD_CODE, 0));
  EXPECT_STREQ("link target", EngineHiddenKindName(ENGINE_HIDDEN_LINK_TARGET, 1));
  EXPECT_STREQ("pieces of markup", EngineHiddenKindName(ENGINE_HIDDEN_MARKUP, 3));
  // Visible text, kind 0, has no name, nor has the number after markup, the last kind. A new kind
  // added after markup has to move this bound.
  EXPECT_EQ(nullptr, EngineHiddenKindName(0, 1));
  EXPECT_EQ(nullptr, EngineHiddenKindName(ENGINE_HIDDEN_MARKUP + 1, 1));
}

TEST_F(ReaderTest, PropertiesAreTheLastSection) {
  // A section given as a bare array gets type 0, while an explicit type such as 11 is kept. Blank
  // and empty properties are left out, and the newline in the author becomes a space, so each
  // property stays on one line.
  uint64_t doc = open(R"({"sections": [{"type": 11, "items": ["body"]}, ["page 2"]],
      "properties": {"Title": "Q3 report", "Author": "Ilse\nMeyer", "Subject": "  ",
                     "Keywords": ""}})",
                      "f.json");
  EXPECT_EQ((Sections{{11, {"body"}},
                      {0, {"page 2"}},
                      {ENGINE_SECTION_PROPERTIES, {"Title: Q3 report\n", "Author: Ilse Meyer\n"}}}),
            readers_test::sections(doc));
}

TEST_F(ReaderTest, PropertiesAloneLeaveTheBodyItsSection) {
  // The body keeps an empty section 0, so the properties never become the first section.
  uint64_t only = open(R"({"items": [], "properties": {"Title": "T"}})", "f.json");
  EXPECT_EQ((Sections{{0, {}}, {ENGINE_SECTION_PROPERTIES, {"Title: T\n"}}}),
            readers_test::sections(only));
}

}  // namespace
