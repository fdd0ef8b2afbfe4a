// Text-anchored ranges: a range's "quote" (with "prefix" and "suffix")
// is checked against the document's text at its offsets; a range whose
// text differs, or that has no offsets, moves to the quote's only
// occurrence (with a notice when offsets were given); a quote that is
// nowhere, or that occurs more than once, fails the element.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "json/document_text.h"
#include "json/json_test_support.h"

namespace {

using json_test::storedAnnos;

// "Hi " 0-2, two emoji 3-6 (two UTF-16 units each), " Zo" 7-9, "\u00eb" 10,
// " <" 11-12, the address 13-27, ">\r\n" 28-30, "Bye Zoe" 31-37; a form
// feed (38) ends the page; the second page "zoe@example.org\n" 39-54.
constexpr const char* kMail =
    "Hi \xF0\x9F\x98\x80\xF0\x9F\x98\x80 Zo\xC3\xAB <zoe@example.org>\r\nBye Zoe\f"
    "zoe@example.org\n";

struct QuoteCase {
  const char* range;
  uint32_t start, end;  // where the redaction lands (character positions)
  const char* warning;  // the report's message ("" none)
};

class QuoteTest : public json_test::ImportTest {
 protected:
  // The character positions [start, end) of the text highlight stored.
  static void landed(uint64_t doc, uint32_t* start, uint32_t* end) {
    const std::vector<ANNOGETRECORD> a = storedAnnos(doc);
    ASSERT_EQ(1u, a.size());
    *start = json_test::charPosOf(doc, a[0].anno.list.start);
    *end = json_test::charPosOf(doc, a[0].anno.list.end);
  }
};

TEST_F(QuoteTest, AQuoteAnchorsTheRange) {
  const QuoteCase cases[] = {
      // Offsets that hold the quote stay, without a warning.
      {R"({"acc":13,"accend":28,"quote":"zoe@example.org"})", 13, 28, ""},
      // A producer that counted code points (two emoji: two units short).
      {R"({"acc":11,"accend":26,"quote":"zoe@example.org","prefix":"<"})", 13, 28,
       "element 0 (\"redaction\") at line 1, column 2: notice: the range's quote is not at "
       "[11, 26); it occurs once, at [13, 28), and the range is moved there"},
      // No offsets: the only occurrence.
      {R"({"quote":"Zoe"})", 35, 38, ""},
      // The prefix and suffix choose among occurrences.
      {R"({"quote":"zoe@example.org","prefix":"\f"})", 39, 54, ""},
      {R"({"quote":"zoe@example.org","suffix":">"})", 13, 28, ""},
      {R"({"acc":50,"accend":65,"quote":"zoe@example.org","prefix":"<","suffix":">\r\n"})", 13, 28,
       "element 0 (\"redaction\") at line 1, column 2: notice: the range's quote is not at "
       "[50, 65); it occurs once, at [13, 28), and the range is moved there"},
      // Code points, as the range says: the offsets hold the quote.
      {R"({"acc":11,"accend":26,"unit":"codepoint","quote":"zoe@example.org"})", 13, 28, ""},
      // Line breaks count as the engine counts them: CR LF two, FF one.
      {R"({"quote":">\r\nBye"})", 28, 34, ""},
      {R"({"quote":"Zoe\fzoe"})", 35, 42, ""},
      // Astral characters quote as their UTF-16 pairs.
      {R"({"quote":"\ud83d\ude00 Zo\u00eb"})", 5, 11, ""},
  };
  for (const QuoteCase& c : cases) {
    const std::string json = std::string(R"([{"type":"redaction","range":)") + c.range + "}]";
    SCOPED_TRACE(json);
    const uint64_t doc = text(kMail);
    const ANNOPARSEREPORT r = importWithReport(doc, json);
    ASSERT_EQ(ANERR_OK, r.result) << r.message;
    EXPECT_STREQ(c.warning, r.message);
    EXPECT_EQ(*c.warning == '\0' ? 0u : 1u, r.warnings);
    uint32_t start = 0, end = 0;
    landed(doc, &start, &end);
    EXPECT_EQ(c.start, start);
    EXPECT_EQ(c.end, end);
  }
}

TEST_F(QuoteTest, AQuoteThatIsNowhereFailsTheElement) {
  const char* cases[] = {
      R"({"acc":13,"accend":28,"quote":"zoe@example.com"})",
      R"({"quote":"zoe@example.org","prefix":"mailto:"})",
      R"({"quote":"zoe@example.org","suffix":"!"})",
      R"({"quote":"Hidden"})",
  };
  for (const char* range : cases) {
    const std::string json = std::string(R"([{"type":"redaction","range":)") + range + "}]";
    SCOPED_TRACE(json);
    const uint64_t doc = text(kMail);
    const ANNOPARSEREPORT r = importWithReport(doc, json);
    EXPECT_EQ(ANERR_NOTFOUND, r.result);
    EXPECT_NE(nullptr, std::strstr(r.message, "the range's quote is not in the document"))
        << r.message;
    EXPECT_EQ(nullptr, std::strstr(r.message, "example")) << "the quote is kept out of messages";
    EXPECT_TRUE(storedAnnos(doc).empty());
  }
  const uint64_t doc = text(kMail);
  const ANNOPARSEREPORT r =
      importWithReport(doc, R"([{"type":"redaction","range":{"acc":1,"accend":2,"quote":""}}])");
  EXPECT_EQ(ANERR_BADPARAM, r.result);
  EXPECT_NE(nullptr, std::strstr(r.message, "the range's \"quote\" is empty")) << r.message;
}

// A quote that occurs more than once refuses to guess: the element fails
// and the message lists where the candidates are, in the range's unit.
TEST_F(QuoteTest, AQuoteThatOccursMoreThanOnceFailsTheElement) {
  const struct {
    const char* range;
    const char* message;
  } cases[] = {
      {R"({"quote":"zoe@example.org"})",
       "the range's quote occurs 2 times in the document, at [13, 28), [39, 54); give the "
       "offsets of the one meant, or a longer prefix or suffix"},
      {R"({"acc":45,"accend":60,"quote":"zoe@example.org"})",
       "the range's quote is not at its offsets and occurs 2 times in the document, at [13, "
       "28), [39, 54)"},
      {R"({"acc":0,"accend":3,"unit":"codepoint","quote":"zoe@example.org"})",
       "occurs 2 times in the document, at [11, 26), [37, 52)"},
      {R"({"quote":"o"})",
       "occurs more than 5 times in the document, at [9, 10), [14, 15), "
       "[25, 26), [36, 37), [40, 41), ...;"},
      {R"({"quote":"e","prefix":"o"})",
       "occurs 3 times in the document with its prefix and suffix, at [15, 16), [37, 38), [41, "
       "42)"},
  };
  for (const auto& c : cases) {
    const std::string json = std::string(R"([{"type":"redaction","range":)") + c.range + "}]";
    SCOPED_TRACE(json);
    const uint64_t doc = text(kMail);
    const ANNOPARSEREPORT r = importWithReport(doc, json);
    EXPECT_EQ(ANERR_NOTFOUND, r.result);
    EXPECT_NE(nullptr, std::strstr(r.message, c.message)) << r.message;
    EXPECT_EQ(nullptr, std::strstr(r.message, "example")) << "the quote is kept out of messages";
    EXPECT_TRUE(storedAnnos(doc).empty());
  }
}

TEST_F(QuoteTest, TextThatIsNotDeliveredCannotBeQuoted) {
  // "ab" 0-1, hidden "secret" 2-7, an object at 8, "cd" 9-10.
  const uint64_t doc =
      fixture(R"({"items":["ab",{"text":"secret","hidden":true},{"object":"x.png"},"cd\n"]})");
  ANNOPARSEREPORT r = importWithReport(doc, R"([{"type":"redaction","range":{"quote":"secret"}}])");
  EXPECT_EQ(ANERR_NOTFOUND, r.result);
  r = importWithReport(doc, R"([{"type":"redaction","range":{"quote":"\ufffccd"}}])");
  ASSERT_EQ(ANERR_OK, r.result) << r.message;
  uint32_t start = 0, end = 0;
  landed(doc, &start, &end);
  EXPECT_EQ(8u, start);
  EXPECT_EQ(11u, end);
}

TEST_F(QuoteTest, TheTextIsReadOncePerImport) {
  const uint64_t doc = text(kMail);
  EngineResetCallCounts();
  const ANNOPARSEREPORT r = importWithReport(doc, R"([
    {"type":"redaction","range":{"quote":"zoe@example.org","prefix":"<"}},
    {"type":"redaction","range":{"quote":"Bye"}},
    {"type":"redaction","range":{"acc":39,"accend":54,"quote":"zoe@example.org"}}])");
  ASSERT_EQ(ANERR_OK, r.result) << r.message;
  EXPECT_EQ(3u, r.annotationsAdded);
  // One view for the text, one for the position mapping; the text's two
  // pages are sought once each, and so are the two pages mapped.
  EXPECT_EQ(2u, EngineCallCount("DAOpenDocument"));
  EXPECT_EQ(4u, EngineCallCount("CASeek"));
}

// Each host call that reading the text makes, failing: the element fails
// with its code and nothing is stored.
TEST_F(QuoteTest, HostFaultsWhileReadingTheTextFailTheElement) {
  const char* services[] = {"DAOpenDocument",   "DASetOption",        "CAOpenContent",
                            "CHGetSectionInfo", "CHGetItemCountById", "CASeek",
                            "CAReadNext"};
  for (const char* service : services) {
    SCOPED_TRACE(service);
    const uint64_t doc = text(kMail);
    EngineFailCall(service, 1, 18);
    const ANNOPARSEREPORT r =
        importWithReport(doc, R"([{"type":"redaction","range":{"quote":"Bye"}}])");
    EXPECT_EQ(1u, EngineFaultsFired());
    EngineClearFaults();
    EXPECT_EQ(ANERR_FAILED, r.result);
    EXPECT_NE(
        nullptr,
        std::strstr(r.message, "the document's text could not be read to find the quote (code 18)"))
        << r.message;
    EXPECT_TRUE(storedAnnos(doc).empty());
  }
}

TEST(FindQuotesTest, EveryOccurrenceInItsContext) {
  using anno::findQuotes;
  using Found = std::vector<int64_t>;
  const std::u16string none;
  const std::u16string text = u"Q..Q.Q";
  EXPECT_EQ((Found{0, 3, 5}), findQuotes(text, u"Q", none, none, 10));
  EXPECT_EQ((Found{0, 3}), findQuotes(text, u"Q", none, none, 2)) << "at most the limit";
  EXPECT_EQ((Found{3, 5}), findQuotes(text, u"Q", u".", none, 10));
  EXPECT_EQ((Found{3}), findQuotes(text, u"Q", u".", u".", 10));
  EXPECT_EQ(Found{}, findQuotes(text, u"Q", u"Q", none, 10));
  EXPECT_EQ(Found{}, findQuotes(text, u"QQ", none, none, 10));
  EXPECT_EQ(Found{}, findQuotes(text, none, none, none, 10));
  EXPECT_EQ((Found{0, 1, 2}), findQuotes(u"aaaa", u"aa", none, none, 10)) << "overlapping";
}

TEST(FindQuotesTest, RepetitiveTextsAndFarOccurrences) {
  using anno::findQuotes;
  using Found = std::vector<int64_t>;
  const std::u16string none;
  // Every position holds the quote, but only one has its prefix.
  std::u16string text(200000, u'a');
  text[150000] = u'b';
  EXPECT_EQ(Found{150001}, findQuotes(text, std::u16string(500, u'a'), u"b", none, 2));
  EXPECT_EQ(Found{}, findQuotes(text, std::u16string(500, u'a'), u"c", none, 2));
  std::u16string far(300000, u'.');
  far.replace(3, 3, u"abc");
  far.replace(290000, 3, u"abc");
  EXPECT_EQ((Found{3, 290000}), findQuotes(far, u"abc", none, none, 2));
}

}  // namespace
