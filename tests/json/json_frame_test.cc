// The frame of the JSON import: what the text must start with, which
// objects are elements, elements without or with an unknown "type",
// skipping of nested containers of any depth, the handler stack, texts
// given with a length, and GetSectionType.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "anno/nuk/exception.h"
#include "json/global_maps.h"
#include "json/jpo_range.h"
#include "json/json_parser.h"
#include "json/json_test_support.h"

namespace {

using json_test::ImportTest;
using json_test::storedAnnos;

// Imports small JSON texts into documents and judges them by the result code and by the records
// that storedAnnos finds afterwards. kRedaction is the known-good element: set next to an odd one,
// it shows that the parser carried on, since its one record must still turn up. The later tests go
// past the import calls and use GetSectionType, the parser's handler stack and the two key
// look-ups directly. EngineFailCall has to be armed just before the call whose engine answer
// should fail.
constexpr const char* kRedaction = R"({"type":"redaction","range":{"acc":1,"accend":2}})";

class FrameTest : public ImportTest {};

TEST_F(FrameTest, TextMustBeAnArray) {
  const uint64_t doc = text();
  // The last text is a JSON string that merely contains a bracket, so finding '[' somewhere is not
  // enough. The object here is a bare element; a wrapper object with an "annotations" array does
  // import, as the member order tests show.
  for (const char* t : {"", "   \n\t\r ", "{\"type\":\"redaction\"}", "null", "1", "\"[\""}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(ANERR_BADPARAM, import(doc, t));
  }
  EXPECT_EQ(ANERR_BADPARAM, AN(ANParseAnnos(doc, nullptr)));
  EXPECT_TRUE(storedAnnos(doc).empty());
}

TEST_F(FrameTest, ArraysWithoutElementsAddNothing) {
  const uint64_t doc = text();
  // Only objects can be elements, so scalars and arrays of them are passed over without an error.
  for (const char* t :
       {"[]", " \n[ ]\n", "[1, \"x\", null, true, 2.5, -7, [3, [4]]]", "[[],[[]]]"}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(ANERR_OK, import(doc, t));
  }
  EXPECT_TRUE(storedAnnos(doc).empty());
}

TEST_F(FrameTest, ObjectsInNestedArraysAreElements) {
  const uint64_t doc = text();
  // The text becomes [[R],[[R]],R], with redactions at array depths 2, 3 and 1, hence three
  // records.
  ASSERT_AN_OK(ANParseAnnos(
      doc,
      (std::string("[[") + kRedaction + "],[[" + kRedaction + "]]," + kRedaction + "]").c_str()));
  EXPECT_EQ(3u, storedAnnos(doc).size());
}

TEST_F(FrameTest, ElementsWithoutAKnownTypeAddNothingAndDisturbNothing) {
  // Each round opens an object and an array, so the redaction sits 600 containers down. If
  // skipping lost count of the depth, it would be taken for an element and add a second record.
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += R"({"a":[)";
  deep += R"({"type":"redaction","range":{"acc":1}})";
  for (int i = 0; i < 300; ++i) deep += "]}";
  // Type names match exactly, including case and length: the one ending in an escaped zero would
  // pass for "hl-text" if the comparison stopped at the zero. "range" is a key of the format but
  // not a type of element.
  const std::string elements[] = {
      R"({})",
      R"({"range":{"acc":1,"accend":2},"comment":"no type"})",
      R"({"type":"hl-txt","range":{"acc":1,"accend":2},"style":"color:red"})",
      R"({"type":"range","range":{"acc":1}})",
      R"({"type":"HL-TEXT","range":{"acc":1}})",
      R"({"type":"hl-text\u0000","range":{"acc":1},"style":"color:red"})",
      R"({"type":"hl-t\u00e9xt","range":{"acc":1},"style":"color:red"})",
      R"({"type":1,"range":{"acc":1},"style":"color:red"})",
      R"({"type":null})",
      R"({"nest":)" + deep + "}",
      R"({"type":"nothing","nest":)" + deep + "}",
  };
  // A new document for each case keeps the expected count at one. The trace is cut to 80
  // characters because the nested cases run to thousands.
  for (const std::string& e : elements) {
    SCOPED_TRACE(e.substr(0, 80));
    const uint64_t doc = text();
    ASSERT_AN_OK(ANParseAnnos(doc, ("[" + e + "," + kRedaction + "]").c_str()));
    const std::vector<ANNOGETRECORD> a = storedAnnos(doc);
    ASSERT_EQ(1u, a.size());
    EXPECT_EQ(1u, a[0].anno.list.start.charId);
  }
}

TEST_F(FrameTest, DeepContainersInsideAnElementAreSkippedWhole) {
  // The inner objects use the known key "range", so leaving the skip too early would replace the
  // element's own range. The text is nested once in the element and once inside its range, where
  // "acc":9 must not overwrite 3 and the "accend" that follows must still be read.
  std::string deep = "[";
  for (int i = 0; i < 500; ++i) deep += R"({"range":[)";
  for (int i = 0; i < 500; ++i) deep += "]}";
  deep += "]";
  const uint64_t doc = text();
  ASSERT_AN_OK(ANParseAnnos(
      doc, (R"([{"type":"redaction","deep":)" + deep +
            R"(,"range":{"acc":3,"nested":{"acc":9,"deeper":)" + deep + R"(},"accend":4}}])")
               .c_str()));
  const std::vector<ANNOGETRECORD> a = storedAnnos(doc);
  ASSERT_EQ(1u, a.size());
  EXPECT_EQ(3u, a[0].anno.list.start.charId);
  EXPECT_EQ(4u, a[0].anno.list.end.charId);
}

TEST_F(FrameTest, MalformedTextAddsNothing) {
  const uint64_t doc = text();
  const std::string t = std::string("[") + kRedaction + "," + kRedaction + ",";
  EXPECT_EQ(ANERR_BADPARAM, import(doc, t));
  // The reader checks the whole text first: not even the first element stays.
  EXPECT_TRUE(storedAnnos(doc).empty());
}

TEST_F(FrameTest, ALengthBoundsTheText) {
  const uint64_t doc = text();
  // The exact bytes, without a terminator: any read past them is an overrun.
  const std::string json = std::string("[") + kRedaction + "]";
  std::vector<char> exact(json.begin(), json.end());
  EXPECT_AN_OK(ANParseAnnosWithReport(doc, exact.data(), exact.size(), nullptr));
  // Trailing zero bytes are ignored; a shorter length cuts the text.
  const std::string padded = json + std::string(3, '\0');
  EXPECT_AN_OK(ANParseAnnosWithReport(doc, padded.data(), padded.size(), nullptr));
  // One byte less drops the closing bracket. Blanks alone and a length of zero fail like an empty
  // text, although json itself holds a good array.
  EXPECT_EQ(ANERR_BADPARAM, AN(ANParseAnnosWithReport(doc, json.data(), json.size() - 1, nullptr)));
  std::vector<char> blanks(5, ' ');
  EXPECT_EQ(ANERR_BADPARAM, AN(ANParseAnnosWithReport(doc, blanks.data(), blanks.size(), nullptr)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANParseAnnosWithReport(doc, json.data(), 0, nullptr)));
  // One record from the exact text and one from the padded text; the three refused calls add none.
  EXPECT_EQ(2u, storedAnnos(doc).size());
}

TEST_F(FrameTest, WithoutAnnotationRecordNothingIsParsed) {
  uint64_t raw = openRawText("abc\n");
  // The text "[]" imports without error into an ordinary document, so this failure comes from the
  // document.
  EXPECT_EQ(ANERR_FAILED, AN(ANParseAnnos(raw, "[]")));
  uint32_t type = 0;
  EXPECT_EQ(ANERR_FAILED, AN(GetSectionType(raw, 0, &type)));
}

TEST_F(FrameTest, GetSectionTypeAnswersTheChunker) {
  const uint64_t doc =
      fixture(R"({"sections":[{"type":11,"items":["a\n"]},{"type":3,"items":["b\n"]}]})");
  uint32_t type = 0;
  EXPECT_AN_OK(GetSectionType(doc, 0, &type));
  EXPECT_EQ(11u, type);
  EXPECT_AN_OK(GetSectionType(doc, 1, &type));
  EXPECT_EQ(3u, type);
  // 77 is neither section's type, so finding it again proves that a failing call leaves the output
  // alone.
  type = 77;
  EXPECT_NE(0u, AN(GetSectionType(doc, 2, &type)));
  EXPECT_EQ(77u, type);
  EXPECT_EQ(ANERR_BADPARAM, AN(GetSectionType(doc, 0, nullptr)));
  // Section 0 answered above, so the error now stems from the failed CHGetItem.
  EngineFailCall("CHGetItem", 1, 25);
  EXPECT_EQ(ANERR_NOTFOUND, AN(GetSectionType(doc, 0, &type)));
  EXPECT_EQ(77u, type);
}

TEST_F(FrameTest, AFailingSectionTypeMeansPageNumbers) {
  const uint64_t doc = fixture(R"({"sections":[{"type":5,"items":["a\n"]}]})");
  EngineFailCall("CHGetItem", 1, 18);
  // The import survives the failed look-up: the page is stored as given, 2 in and 2 out.
  ASSERT_AN_OK(ANParseAnnos(
      doc,
      R"([{"type":"hl-rect","range":{"type":"rect","page":2,"section":7},"style":"color:red"}])"));
  const std::vector<ANNOGETRECORD> a = storedAnnos(doc);
  ASSERT_EQ(1u, a.size());
  EXPECT_EQ(2u, a[0].anno.area.page);
}

TEST_F(FrameTest, HandlerStackGrowsAndRefusesUnderflow) {
  const uint64_t doc = text();
  anno::JSONAnnoParser parser(doc, "[]", 3);
  // The vector owns the handlers and the stack holds bare pointers, so they must live until the
  // last pop.
  std::vector<std::unique_ptr<anno::JPORange>> ranges;
  for (int i = 0; i < 100; ++i) {
    ranges.emplace_back(new anno::JPORange(parser, doc));
    parser.push(ranges.back().get());
  }
  EXPECT_EQ(100, parser.stackSize());
  for (int i = 99; i >= 0; --i) {
    EXPECT_EQ(ranges[static_cast<size_t>(i)].get(), parser.top());
    EXPECT_EQ(ranges[static_cast<size_t>(i)].get(), parser.pop());
  }
  try {
    parser.pop();
    FAIL() << "pop of an empty stack";
  } catch (const nuk::Exception& e) {
    EXPECT_EQ(ANERR_OUTOFRANGE, e.code());
    EXPECT_STREQ("Stack.pop(): Stack is empty", e.message());
  }
  // The refused pop must leave the stack empty, not below zero, so top reports the same code.
  try {
    parser.top();
    FAIL() << "top of an empty stack";
  } catch (const nuk::Exception& e) {
    EXPECT_EQ(ANERR_OUTOFRANGE, e.code());
    EXPECT_STREQ("Stack.top(): Stack is empty", e.message());
  }
}

TEST_F(FrameTest, KeyMapResolvesKeysSynonymsAndNothingElse) {
  nuk::IntegerTrie& keys = anno::JSONAnnoParser::getKeyMap();
  EXPECT_EQ(&keys, g_jsonStringMap);
  // Synonyms share one number, 17 for both "x1" and "left", which is how a range giving an edge
  // under both names can be caught as a duplicate.
  const std::pair<const char*, int> known[] = {
      {"hl-text", 1}, {"sdef", 6},     {"style", 7},    {"type", 12},    {"acc", 13},
      {"x1", 17},     {"left", 17},    {"x2", 18},      {"right", 18},   {"y1", 19},
      {"top", 19},    {"y2", 20},      {"bottom", 20},  {"r2", 24},      {"tw", 30},
      {"twips", 30},  {"comment", 31}, {"onhover", 36}, {"embedId", 44}, {"ttrects", 47}};
  for (const auto& k : known) EXPECT_EQ(k.second, keys.get(k.first)) << k.first;
  // A miss answers -1. "ttrect" is a prefix of "ttrects", so ending inside a longer key is a miss
  // too.
  for (const char* unknown : {"", "Type", "embedid", "hl_text", "color", "x3", "ttrect"})
    EXPECT_EQ(-1, keys.get(unknown)) << unknown;
}

// The import's look-up answers as the exported trie: for every key and
// synonym, their prefixes and extensions, other cases, and random names of
// key characters.
TEST_F(FrameTest, KeyTokenAnswersAsTheKeyMap) {
  const nuk::IntegerTrie& keys = anno::JSONAnnoParser::getKeyMap();
  std::vector<std::string> names = {"",   "Type",   "embedid", "hl_text", "color",
                                    "x3", "ttrect", "types",   "-",       "hl-textx"};
  for (const char* k :
       {"hl-text", "hl-rect",    "hl-cell",  "redaction", "stamp",   "sdef",    "style",
        "range",   "properties", "comments", "label",     "type",    "acc",     "accend",
        "page",    "section",    "x1",       "left",      "x2",      "right",   "y1",
        "top",     "y2",         "bottom",   "c1",        "r1",      "c2",      "r2",
        "text",    "rect",       "cell",     "units",     "px",      "tw",      "twips",
        "comment", "visibility", "hidden",   "always",    "onclick", "onhover", "url",
        "file",    "opacity",    "sizing",   "scale",     "stretch", "image",   "embedId",
        "pct",     "compound",   "ttrects"}) {
    const std::string key(k);
    ASSERT_NE(-1, keys.get(k)) << k;
    // "acc" gives "", "a", "ac" and "acc", then "accs" and "Acc". Some of these variants are keys
    // themselves, as "comment" with an "s" is, so the expected value comes from the trie instead
    // of a fixed -1.
    for (size_t n = 0; n <= key.size(); ++n) names.push_back(key.substr(0, n));
    names.push_back(key + "s");
    std::string upper = key;
    upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
    names.push_back(upper);
  }
  // The fixed seed repeats the same names on each run. Lengths run from 0 to 5 over 20 characters,
  // so a two-letter key such as "px" can be expected about eight times (20000 / 6 / 400).
  std::mt19937 rng(7);
  const std::string alphabet = "acdeghilmnoprstxy12-";
  for (int i = 0; i < 20000; ++i) {
    std::string name;
    for (uint32_t n = rng() % 6; n > 0; --n) name += alphabet[rng() % alphabet.size()];
    names.push_back(name);
  }
  for (const std::string& name : names)
    EXPECT_EQ(keys.get(name.c_str()), anno::keyToken(name.c_str())) << name;
  EXPECT_EQ(anno::kTokNotFound, anno::keyToken(nullptr));
}

}  // namespace
