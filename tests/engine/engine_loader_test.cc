// The reference engine's loaders: plain text cut into lines and pages,
// invalid UTF-8, the fixture format, and files (by content, stdin, missing).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "../platform/engine/testing/engine_test_support.h"

namespace {

using engine_test::EngineTest;
using engine_test::kNone;
using engine_test::u16;

// The texts of every section's items, as UTF-16.
std::vector<std::vector<std::u16string>> structure(uint64_t doc) {
  std::vector<std::vector<std::u16string>> sections;
  uint32_t count = 0;
  // The checks in here are EXPECT and not ASSERT, since GoogleTest's fatal checks return without a
  // value and do not compile in a function that returns one.
  EXPECT_EQ(0u, EngineSectionCount(doc, &count));
  for (uint32_t s = 0; s < count; ++s) {
    uint32_t type, items, chars;
    EXPECT_EQ(0u, EngineSectionInfo(doc, s, &type, &items, &chars));
    // Added before the items are read, so a section without items stays in the result as an empty
    // list and the section count can be compared too.
    sections.emplace_back();
    for (uint32_t i = 0; i < items; ++i) {
      ENGINEITEM item;
      // Builds the item id from section and index: section 2, item 1 is 0x20001.
      EXPECT_EQ(0u, EngineGetItem(doc, (s << 16) | i, &item));
      // The text is copied by its length in UTF-16 units. An item without text, such as a tag,
      // becomes an empty string, so the later items keep their index.
      sections.back().push_back(item.text ? std::u16string(item.text, item.text + item.chars)
                                          : u"");
    }
  }
  return sections;
}

// A plain text and the sections it must be cut into. An expectation of {{}} means one section
// without items, which is what an empty text gives, and not a document without sections.
struct LinesCase {
  const char* name;
  std::string text;
  std::vector<std::vector<std::u16string>> sections;
};

class TextLinesTest : public EngineTest, public testing::WithParamInterface<LinesCase> {};

// Compares the whole structure at once, so an extra empty item or section fails as surely as a
// wrong text.
TEST_P(TextLinesTest, OneItemPerLineAndOneSectionPerPage) {
  uint64_t doc = openText(GetParam().text);
  EXPECT_EQ(GetParam().sections, structure(doc));
}

// Breaks stay at the end of the item they close, and CR LF counts as one. A form feed closes both
// the item and the section: "x\n\f\ny" gives "x\n" and "\f" on the first page, then "\n" and "y"
// on the second. One at the very end opens no further page, so "\f\f" makes two sections, not
// three. A leading byte order mark is dropped.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextLinesTest,
    testing::Values(LinesCase{"Empty", "", {{}}}, LinesCase{"NoBreak", "a", {{u"a"}}},
                    LinesCase{"LineFeeds", "a\nb\n", {{u"a\n", u"b\n"}}},
                    LinesCase{"CrLf", "a\r\nb", {{u"a\r\n", u"b"}}},
                    LinesCase{"LoneCr", "a\rb", {{u"a\r", u"b"}}},
                    LinesCase{"FormFeed", "p1\fp2", {{u"p1\f"}, {u"p2"}}},
                    LinesCase{"FormFeedOnItsOwnLine", "x\n\f\ny", {{u"x\n", u"\f"}, {u"\n", u"y"}}},
                    LinesCase{"TrailingFormFeed", "end\f", {{u"end\f"}}},
                    LinesCase{"TwoFormFeeds", "\f\f", {{u"\f"}, {u"\f"}}},
                    LinesCase{"ByteOrderMarkIsNoText", "\xEF\xBB\xBFhi\n", {{u"hi\n"}}},
                    LinesCase{"NonAscii", "\xC3\xA9\xF0\x9F\x98\x80\n", {{u"\u00E9\U0001F600\n"}}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

// The offset counts bytes from 0 and names the first byte of the faulty sequence, not the byte at
// which decoding gave up.
struct BadUtf8Case {
  const char* name;
  std::string text;
  size_t offset;
};

class BadUtf8Test : public EngineTest, public testing::WithParamInterface<BadUtf8Case> {};

TEST_P(BadUtf8Test, IsRefusedWithTheByteOffset) {
  // Must be unchanged after the refusal, as with malformed fixtures.
  uint64_t doc = 0x5555;
  const std::string& text = GetParam().text;
  EXPECT_EQ(ENGINE_EFAILED, EngineOpenText(text.data(), text.size(), &doc));
  EXPECT_EQ(0x5555u, doc);
  EXPECT_EQ("invalid UTF-8 at byte offset " + std::to_string(GetParam().offset), EngineLastError());
}

// In Truncated the sequence starts at byte 2, so 2 is reported although the text breaks off after
// byte 3. Offsets include a byte order mark: its 3 bytes and the "a" put 0xFF at 4. That literal
// is in two pieces because the "a" would otherwise be read as part of the hex escape before it. In
// OnALaterPage, "p1\f" and "p2\n" fill bytes 0-5 and the two-byte letter 6-7, which leaves 0xFF at
// 8.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadUtf8Test,
    testing::Values(
        BadUtf8Case{"StrayContinuation", "abc\x80", 3}, BadUtf8Case{"Overlong", "\xC0\xAF", 0},
        BadUtf8Case{"OverlongThreeBytes", "ok \xE0\x80\xAF", 3},
        BadUtf8Case{"Surrogate", "ab\xED\xA0\x80", 2},
        BadUtf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", 0},
        BadUtf8Case{"Truncated", "xy\xE2\x82", 2}, BadUtf8Case{"BadSecondByte", "line\n\xC3(", 5},
        BadUtf8Case{"AfterByteOrderMark",
                    "\xEF\xBB\xBF"
                    "a\xFF",
                    4},
        BadUtf8Case{"FarIntoTheText", std::string(17, 'x') + "\xFE", 17},
        BadUtf8Case{"CutByALineFeed", "a\xC3\nb", 1},
        BadUtf8Case{"CutByACarriageReturn", "ab\xE2\x82\r\n", 2},
        BadUtf8Case{"CutByAFormFeed", "\xF0\x9F\x98\f", 0},
        BadUtf8Case{"ContinuationAfterABreak", "ok\n\x80", 3},
        BadUtf8Case{"OnALaterPage", "p1\fp2\n\xC3\xA9\xFF", 8},
        // The whole text is checked before any line is cut, so
        // the section limit is never reached first.
        BadUtf8Case{"AfterMoreFormFeedsThanSections", std::string(65536, '\f') + "\xFE", 65536}),
    [](const testing::TestParamInfo<BadUtf8Case>& info) { return std::string(info.param.name); });

TEST_F(EngineTest, TheShorthandFixtureGivesEveryItemKind) {
  uint64_t doc =
      openFixture(R"({"sections":[{"type":0,"items":["Hello ",{"object":1},)"
                  R"({"text":"hidden","hidden":true},{"tag":"0x8003000C"},"tagged",)"
                  R"({"endtag":"0x8003000C"},{"invisible":240}]}],"options":{"286159":255}})");
  uint64_t ch = chunkerOf(doc);
  // Type and first value of each item, in order. For text the value is the first character id, and
  // hidden text counts like any other: "Hello " takes 0-5, the object 6 and "hidden" 7-12, so
  // "tagged" starts at 13.
  const uint32_t types[][2] = {{7, 0},  {0, 1},           {7, 7},  {66, 0x8003000C},
                               {7, 13}, {68, 0x8003000C}, {240, 0}};
  for (uint32_t i = 0; i < 7; ++i) {
    CHITEM item;
    ASSERT_EQ(0u, CHGetChangeItem(ch, i, &item, nullptr));
    EXPECT_EQ(types[i][0], item.type) << i;
    EXPECT_EQ(types[i][1], item.value[0]) << i;
  }
  ENGINEITEM hidden;
  ASSERT_EQ(0u, EngineGetItem(doc, 2, &hidden));
  // CHGetChangeItem reports the item as ordinary text of type 7; the hidden mark is read from the
  // engine's own item record.
  EXPECT_EQ(1u, hidden.hidden);
  uint32_t colour = 0, size = 4;
  // The fixture gives the option by its number, 286159, and it is read back by its constant. size
  // is set to 4, the size of a uint32_t, before the call.
  ASSERT_EQ(0u, DAGetOption(doc, DAOPT_REDACTCOLOR, &colour, &size));
  EXPECT_EQ(255u, colour);
}

TEST_F(EngineTest, NumbersMayBeWrittenAsDecimalOrHexStrings) {
  // The three tags are one number in three spellings: 2147680268 is 0x8003000C, and the hex digits
  // may be in lower case. Likewise "65552" is 0x10010, "0x0C" is 12 and the option key "0x10" is
  // 16.
  uint64_t doc = openFixture(R"({"sections":[{"type":"0x0C","items":[{"tag":2147680268},)"
                             R"({"tag":"2147680268"},{"tag":"0x8003000c"},)"
                             R"({"text":"s","second":"65552"}]}],"options":{"0x10":"0xFF"}})");
  uint64_t ch = chunkerOf(doc);
  CHINFO info;
  ASSERT_EQ(0u, CHGetSectionInfo(ch, 0, &info));
  EXPECT_EQ(12u, info.word[0]);
  // A count of 3 shows that the spellings ended up as the same tag type.
  EXPECT_EQ(3u, CHGetTagTypeListSize(ch, 0x8003000C, 1));
  CHITEM item;
  ASSERT_EQ(0u, CHGetChangeItem(ch, 3, &item, nullptr));
  EXPECT_EQ(0x10010u, item.value[2]);
  uint32_t value = 0, size = 4;
  ASSERT_EQ(0u, DAGetOption(doc, 16, &value, &size));
  EXPECT_EQ(255u, value);
}

TEST_F(EngineTest, SectionsMayBeBareItemArraysAndSectionMembersAreOptional) {
  uint64_t doc = openFixture(R"({"sections":[["a"],{},{"type":4}]})");
  // The variables start at 9 so that the zeros expected for the bare {} section must have been
  // written by the call.
  uint32_t type = 9, items = 9, chars = 9;
  ASSERT_EQ(0u, EngineSectionInfo(doc, 1, &type, &items, &chars));
  EXPECT_EQ(0u, type);
  EXPECT_EQ(0u, items);
  ASSERT_EQ(0u, EngineSectionInfo(doc, 2, &type, &items, &chars));
  EXPECT_EQ(4u, type);
  EXPECT_EQ((std::vector<std::vector<std::u16string>>{{u"a"}, {}, {}}), structure(doc));
}

TEST_F(EngineTest, AFixtureMaySayThatItsDocumentHasNoChunker) {
  uint64_t doc = openFixture(R"({"items":["x"],"chunker":false})");
  // Starts nonzero because the call is expected to succeed and store 0: having no chunker is an
  // answer here, not an error. The same variable then goes to DAOpenDocument, which refuses a zero
  // handle with 15.
  uint64_t ch = 0x99;
  ASSERT_EQ(0u, DAGetHChunker(doc, &ch));
  EXPECT_EQ(0u, ch);
  uint64_t view = 0;
  EXPECT_EQ(15u, DAOpenDocument(&view, 18, &ch, 0));
  EXPECT_NE(0u, chunkerOf(openFixture(R"({"items":["x"],"chunker":true})")));
}

// A temporary file removed at the end of the test.
class TempFile {
 public:
  explicit TempFile(const std::string& content) {
    // mkstemp replaces the X's in place with a name that is not in use, so this must be a writable
    // array and not a pointer to a literal. The path is copied after the call for the same reason.
    char name[] = "/tmp/engine_loader_XXXXXX";
    int fd = mkstemp(name);
    path_ = name;
    if (fd >= 0) {
      EXPECT_EQ(static_cast<ssize_t>(content.size()), write(fd, content.data(), content.size()));
      close(fd);
    }
  }
  // The removal also happens when an ASSERT ends the test early, because that is a plain return
  // from the test function and runs the destructors.
  ~TempFile() { std::remove(path_.c_str()); }
  // The pointer belongs to path_, so the TempFile has to outlive its use.
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

TEST_F(EngineTest, FilesAreReadAsFixturesWhenTheyStartWithABrace) {
  // Blanks, line feeds and tabs before the brace are skipped when the content is judged.
  TempFile fixture(" \n\t{\"items\":[\"from fixture\"]}");
  TempFile brace("{ is a fixture by its first byte\n");
  TempFile plain("  plain\n");
  uint64_t doc = 0;
  ASSERT_EQ(0u, EngineOpenFile(fixture.path(), &doc)) << EngineLastError();
  EXPECT_EQ((std::vector<std::vector<std::u16string>>{{u"from fixture"}}), structure(doc));
  EngineCloseDocument(doc);
  // The brace alone decides: text that turns out not to be JSON is refused and not reread as plain
  // text. The complaint is about the "i" in column 3, after the brace and a space, and the path
  // goes in front of the message.
  EXPECT_EQ(ENGINE_EFAILED, EngineOpenFile(brace.path(), &doc));
  EXPECT_EQ(std::string(brace.path()) +
                ": JSON syntax error at line 1, "
                "column 3: expected a member name in "
                "double quotes",
            EngineLastError());
  ASSERT_EQ(0u, EngineOpenFile(plain.path(), &doc));
  // The leading blanks skipped while looking for a brace are still part of the text.
  EXPECT_EQ((std::vector<std::vector<std::u16string>>{{u"  plain\n"}}), structure(doc));
  EngineCloseDocument(doc);
}

TEST_F(EngineTest, AFileCanBeReadAsTextOrAsAFixture) {
  TempFile brace("{\"items\":[\"x\"]}\n");
  uint64_t doc = 0;
  // The same file is read in two ways to show that the mode overrides the content: as text it is
  // one line with its braces and quotes, while ENGINE_READ_AUTO finds the fixture in it.
  ASSERT_EQ(0u, EngineOpenFileAs(brace.path(), ENGINE_READ_TEXT, &doc));
  EXPECT_EQ((std::vector<std::vector<std::u16string>>{{u"{\"items\":[\"x\"]}\n"}}), structure(doc));
  EngineCloseDocument(doc);
  ASSERT_EQ(0u, EngineOpenFileAs(brace.path(), ENGINE_READ_AUTO, &doc));
  EXPECT_EQ((std::vector<std::vector<std::u16string>>{{u"x"}}), structure(doc));
  EngineCloseDocument(doc);
  TempFile plain("plain\n");
  // The reverse case: forcing the fixture reader on plain text gives a JSON error at the first
  // character.
  EXPECT_EQ(ENGINE_EFAILED, EngineOpenFileAs(plain.path(), ENGINE_READ_FIXTURE, &doc));
  EXPECT_EQ(std::string(plain.path()) +
                ": JSON syntax error at line 1, column 1: "
                "unexpected character, expected a value",
            EngineLastError());
  // 3 is not an accepted mode and is refused as a bad parameter, although the path itself is good.
  EXPECT_EQ(ENGINE_EBADPARAM, EngineOpenFileAs(plain.path(), 3, &doc));
}

TEST_F(EngineTest, DirectoriesAndDevicesAreNoDocuments) {
  uint64_t doc = 0x77;
  EXPECT_EQ(ENGINE_EFAILED, EngineOpenFile("/tmp", &doc));
  EXPECT_EQ(std::string("cannot read '/tmp': Is a directory"), EngineLastError());
  // Reading this device would just yield an empty text. It is refused for its file type, and the
  // message differs from the one for a directory.
  EXPECT_EQ(ENGINE_EFAILED, EngineOpenFile("/dev/null", &doc));
  EXPECT_EQ(std::string("cannot read '/dev/null': not a regular file (a device "
                        "or a socket)"),
            EngineLastError());
  EXPECT_EQ(0x77u, doc);
}

TEST_F(EngineTest, RefusedFilesNameThePathAndTheReason) {
  uint64_t doc = 0x77;
  // A missing file has a code of its own, ENGINE_ENOTFOUND, while a path that exists but cannot be
  // used gives ENGINE_EFAILED.
  EXPECT_EQ(ENGINE_ENOTFOUND, EngineOpenFile("/nonexistent/dir/x.json", &doc));
  EXPECT_EQ(std::string("cannot open '/nonexistent/dir/x.json': No such file or "
                        "directory"),
            EngineLastError());
  EXPECT_EQ(ENGINE_EFAILED, EngineOpenFile("/tmp", &doc));
  EXPECT_NE(std::string::npos, std::string(EngineLastError()).find("'/tmp'"));
  TempFile bad("ok\n\xFF");
  EXPECT_EQ(ENGINE_EFAILED, EngineOpenFile(bad.path(), &doc));
  // For a file, the message from the text loader gains the path in front and advice about
  // encodings behind. The offset is 3 because "ok\n" fills bytes 0-2.
  EXPECT_EQ(std::string(bad.path()) +
                ": invalid UTF-8 at byte offset 3; if the text is in another encoding, name it: "
                "--encoding latin1 (or another ICU converter name: cp1252, iso-8859-15, "
                "shift_jis, ...)",
            EngineLastError());
  EXPECT_EQ(0x77u, doc);
  EXPECT_EQ(ENGINE_EBADPARAM, EngineOpenFile(nullptr, &doc));
}

TEST_F(EngineTest, DashReadsStandardInput) {
  TempFile input("one\ntwo");
  // Keeps the real standard input under another descriptor so that it can be put back. The file is
  // then placed on descriptor 0, after which its first descriptor is no longer needed.
  int saved = dup(0);
  int fd = open(input.path(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(0, dup2(fd, 0));
  close(fd);
  uint64_t doc = 0;
  // The code is stored and not checked until standard input is restored. An ASSERT at this point
  // would return early and leave the later tests of this process reading from the temporary file.
  uint32_t rc = EngineOpenFile("-", &doc);
  dup2(saved, 0);
  close(saved);
  // Reading to the end may have set the end-of-file flag of the stdin stream, which restoring the
  // descriptor does not reset.
  std::clearerr(stdin);
  ASSERT_EQ(0u, rc) << EngineLastError();
  EXPECT_EQ((std::vector<std::vector<std::u16string>>{{u"one\n", u"two"}}), structure(doc));
  EngineCloseDocument(doc);
}

TEST_F(EngineTest, TheExampleDocumentsLoad) {
  const struct {
    const char* name;
    // The expected number of sections, to be kept in step with the example documents when they are
    // edited.
    uint32_t sections;
  } examples[] = {{"/examples/report.json", 3}, {"/examples/letter.txt", 2}};
  for (const auto& example : examples) {
    uint64_t doc = 0;
    std::string path = std::string(ANNO_SOURCE_DIR) + example.name;
    ASSERT_EQ(0u, EngineOpenFile(path.c_str(), &doc)) << EngineLastError();
    uint32_t sections = 0;
    EngineSectionCount(doc, &sections);
    EXPECT_EQ(example.sections, sections) << example.name;
    EngineCloseDocument(doc);
  }
}

TEST_F(EngineTest, LastErrorsAreKeptPerThread) {
  const char bad[] = "\xFF";
  uint64_t doc = 0;
  EXPECT_EQ(ENGINE_EFAILED, EngineOpenText(bad, 1, &doc));
  std::string other;
  // The thread is joined at once, so the two threads do not use doc and other at the same time.
  // What matters is that the second failure happens on a different thread. Its message is copied
  // into a string there, because asking after the join would return this thread's message.
  std::thread([&] {
    const char json[] = "{";
    EngineOpenFixture(json, 1, &doc);
    other = EngineLastError();
  }).join();
  // Still the message of the first failure. With one error text for the whole process, the JSON
  // error would have replaced it.
  EXPECT_EQ("invalid UTF-8 at byte offset 0", std::string(EngineLastError()));
  // A result of 0 means that the message starts with these words; the rest is left open.
  EXPECT_EQ(0u, other.find("JSON syntax error"));
}

}  // namespace
