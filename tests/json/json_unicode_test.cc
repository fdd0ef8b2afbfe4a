// Texts outside ASCII through the JSON import: labels, comments, property
// names and values, stamp names and stamp definitions keep every
// character, whether written as UTF-8 or as \u escapes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "anno/host.h"
#include "json/json_test_support.h"
#include "json/utf8_string.h"

namespace {

using json_test::ImportTest;
using json_test::storedAnnos;

// Builds JSON from a few UTF-8 samples, imports it into a fresh document and compares what is read
// back byte for byte. Labels and stamp names come from the stored records, comments and properties
// are looked up by the record's anchor id, and stamp definitions are asked of the engine by option
// and index. One test needs no document and calls the UTF-16 to UTF-8 conversion directly.
const std::string kAccent = "\xC3\xA9t\xC3\xA9";           // été
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
const std::string kEmoji = "\xF0\x9F\x98\x80";             // U+1F600
// Must stay below the three strings it joins: objects at namespace scope in one file are
// initialized in the order they are defined.
const std::string kMixed = "r" + kAccent + " " + kJapanese + " " + kEmoji;

class UnicodeTest : public ImportTest {};

// The style also carries a non-ASCII value under the unknown name x, which must not disturb the
// colour beside it.
TEST_F(UnicodeTest, LabelsCommentsAndPropertiesArriveIntact) {
  const uint64_t doc = text();
  ASSERT_AN_OK(ANParseAnnos(
      doc, ("[{\"type\":\"hl-text\",\"range\":{\"acc\":1,\"accend\":4},"
            "\"style\":\"color: red; x: " +
            kJapanese +
            "\","
            "\"label\":\"" +
            kMixed + "\",\"comment\":\"" + kEmoji + kAccent + "\",\"properties\":{\"" + kJapanese +
            "\":\"" + kEmoji + "\",\"caf\xC3\xA9\":\"plain\",\"plain\":\"" + kAccent +
            "\"}},"
            "{\"type\":\"hl-rect\",\"range\":{\"type\":\"rect\"},"
            "\"style\":\"color: red\",\"label\":\"" +
            kJapanese + "\"}]")
               .c_str()));
  const std::vector<ANNOGETRECORD> a = storedAnnos(doc);
  ASSERT_EQ(2u, a.size());
  EXPECT_EQ(kMixed, json_test::labelOf(a[0]));
  EXPECT_EQ(kJapanese, json_test::labelOf(a[1]));
  // The highlight starts at position 1, so its style has id 1. Colours are stored with red in the
  // low byte.
  EXPECT_EQ(0x000000FFu, json_test::styleOf(doc, 1).textColor);
  // Comment and properties are not in the record itself; this id is the key to both.
  const uint32_t id = a[0].anno.list.data.hilite.anchorId;
  EXPECT_EQ(kEmoji + kAccent, json_test::commentOf(doc, id));
  EXPECT_EQ(3u, AN(ANGetAnnoPropertyCount(doc, id)));
  EXPECT_EQ(kEmoji, json_test::propertyOf(doc, id, kJapanese));
  EXPECT_EQ("plain", json_test::propertyOf(doc, id, "caf\xC3\xA9"));
  EXPECT_EQ(kAccent, json_test::propertyOf(doc, id, "plain"));
  // The comment is stored as UTF-16: the emoji is one surrogate pair.
  const uint16_t* comment = AN(ANGetComment(doc, id));
  ASSERT_NE(nullptr, comment);
  // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give 0xD83D, its lower ten, 0x200,
  // give 0xDE00.
  EXPECT_EQ(0xD83D, comment[0]);
  EXPECT_EQ(0xDE00, comment[1]);
  EXPECT_EQ(0x00E9, comment[2]);
}

TEST_F(UnicodeTest, EscapesGiveTheSameCharacters) {
  const uint64_t doc = text();
  ASSERT_AN_OK(ANParseAnnos(doc, R"([{"type":"redaction","range":{"acc":1,"accend":2},
    "label":"\u00e9t\u00e9 \u65e5\u672c \ud83d\ude00","comment":"\u65e5\u672c"}])"));
  const std::vector<ANNOGETRECORD> a = storedAnnos(doc);
  ASSERT_EQ(1u, a.size());
  EXPECT_EQ(kAccent + " " + kJapanese + " " + kEmoji, json_test::labelOf(a[0]));
  EXPECT_EQ(kJapanese, json_test::commentOf(doc, a[0].anno.list.data.hilite.anchorId));
}

// These are ordinary literals, so a JSON escape needs a doubled backslash. The second stamp uses a
// name that no definition declares and is stored all the same.
TEST_F(UnicodeTest, StampNamesAndDefinitionsInUtf8) {
  const uint64_t doc = text();
  ASSERT_AN_OK(ANParseAnnos(
      doc,
      ("[{\"type\":\"sdef\",\"stamp\":\"" + kMixed + "\",\"file\":\"/" + kJapanese + "/" + kEmoji +
       ".png\"},"
       "{\"type\":\"sdef\",\"stamp\":\"\\u00e9\",\"url\":\"https://x/\\u65e5\"},"
       "{\"type\":\"stamp\",\"stamp\":\"" +
       kMixed +
       "\",\"range\":{\"page\":1}},"
       "{\"type\":\"stamp\",\"stamp\":\"\\ud83d\\ude00\",\"range\":{\"page\":1}}]")
          .c_str()));
  const char* name = nullptr;
  const char* source = nullptr;
  uint32_t kind = 0;
  ASSERT_EQ(0u, EngineGetStampDef(doc, DAOPT_STAMPFILES, 0, &name, &source, &kind));
  EXPECT_EQ(kMixed, name);
  EXPECT_EQ("/" + kJapanese + "/" + kEmoji + ".png", source);
  // File and URL definitions are counted apart, so the second definition is again item 0, now
  // under the URL option.
  ASSERT_EQ(0u, EngineGetStampDef(doc, DAOPT_STAMPURLS, 0, &name, &source, &kind));
  EXPECT_EQ("\xC3\xA9", std::string(name));
  EXPECT_EQ("https://x/\xE6\x97\xA5", std::string(source));
  const std::vector<ANNOGETRECORD> a = storedAnnos(doc);
  ASSERT_EQ(2u, a.size());
  EXPECT_EQ(kMixed, a[0].anno.area.ext.stampName);
  EXPECT_EQ(kEmoji, a[1].anno.area.ext.stampName);
}

// The expected literal is split before its last letter because b is a hex digit and would
// otherwise be read as part of the \xBD escape.
TEST(Utf8StringTest, WideTextsBecomeUtf8) {
  const uint16_t mixed[] = {'a', 0x00E9, 0x65E5, 0xD83D, 0xDE00, 0xD800, 'b', 0};
  std::unique_ptr<nuk::String> s(anno::toUTF8String(nuk::WString(mixed)));
  ASSERT_NE(nullptr, s);
  // A lone surrogate becomes U+FFFD.
  EXPECT_EQ("a\xC3\xA9\xE6\x97\xA5" + kEmoji +
                "\xEF\xBF\xBD"
                "b",
            std::string(s->chars()));
  // An empty wide string gives an empty string object, not a null pointer.
  std::unique_ptr<nuk::String> empty(anno::toUTF8String(nuk::WString()));
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(0, empty->length());
}

}  // namespace
