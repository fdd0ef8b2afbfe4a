// What the import refuses and what it warns about: range members of the
// wrong JSON type or fractional positions fail their element, a redaction
// that would cover no text or lose a range fails, host faults while a
// position is mapped fail the element, and the silent no-ops of a producer
// (unknown range members, unknown types, empty or reversed ranges, areas
// off the document) are warnings with the element's place. A range may
// end at the document's end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "json/json_test_support.h"

namespace {

using json_test::storedAnnos;

// Checks that the import reports bad input instead of quietly redacting less than was asked. Most
// tests are tables: each row gets a new document, goes through the import with a report, and is
// compared with the expected code, message and counts. Where the extent of a redaction matters,
// shown() walks the document character by character through position mapping and tracking and
// paints the highlighted characters, so the result can be compared as plain text. The last test
// arms an engine fault before the import and repeats the import once the fault is cleared.
constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
// The positions used below: the name fills 8 to 13, the digit is 28, the line break is 30, and the
// second line starts at 31. A range [8, 14) thus covers exactly the name.
constexpr const char* kLetter = "Dear Ms Okafor, your pin is 7.\nRegards\n";

class FailClosedTest : public json_test::ImportTest {
 protected:
  // The document's text with each highlighted character (as tracking
  // reports it, character by character) shown as '#'.
  static std::string shown(uint64_t doc, const std::string& text) {
    std::string out;
    ANNOTRACK track{};
    // Tracking reports changes, not states, so the current state has to be carried from one
    // character to the next.
    bool started = false, inHighlight = false;
    // The same index counts characters in the document and in the string, so `text` must be what
    // the document was built from.
    for (uint32_t p = 0; p < text.size(); ++p) {
      ANNOMAPPOS rec{};
      rec.size = sizeof rec;
      // Maps from a character position to the item position that tracking needs, which comes back
      // in rec.pos.
      rec.direction = 0x1;
      rec.charPos = p;
      EXPECT_AN_OK(ANMapPosition(doc, &rec)) << "character " << p;
      // Tracking needs a mapped position to start from, so it begins inside the loop at the first
      // character. Any result but 2 returns the text unmarked.
      if (!started) {
        started = true;
        if (AN(ANStartAnnoTrack(doc, &rec.pos, &track)) != 2) return text;
      }
      const uint32_t flags = AN(ANTrackAnno(doc, &rec.pos, &track));
      // The flag says that the highlight changes at this character, and the slot says whether one
      // begins or the last one ended. Without the flag the earlier state holds.
      if ((flags & ANTRACK_HILITE) != 0) inHighlight = track.hilite != kNoSlot;
      // Line breaks are painted as well, so a range across two lines shows as one unbroken run.
      out += inHighlight ? '#' : text[p];
    }
    AN(ANEndAnnoTrack(doc, &track));
    return out;
  }
};

struct RefusedCase {
  const char* range;   // the "range" of a redaction
  const char* member;  // named in the message
  const char* why;     // ... with this
};

TEST_F(FailClosedTest, WrongTypedOrFractionalRangeMembersFailTheElement) {
  // The wording follows the member: positions, pages and cells must be integers, while an edge
  // such as "left" may have a fraction and so must be "a number". 1e10 is whole but larger than 32
  // bits can hold, so it is out of range and not a fraction.
  const RefusedCase cases[] = {
      {R"({"acc":8,"accend":"14"})", "accend", "must be an integer, not a string"},
      {R"({"acc":"8","accend":14})", "acc", "must be an integer, not a string"},
      {R"({"acc":8,"accend":14.5})", "accend", "must be a whole number, not 14.5"},
      {R"({"acc":8,"accend":1e10})", "accend", "is out of range"},
      {R"({"acc":8,"accend":true})", "accend", "must be an integer, not a boolean"},
      {R"({"acc":8,"accend":null})", "accend", "must be an integer, not null"},
      {R"({"acc":8,"accend":{"v":14}})", "accend", "must be an integer, not an object"},
      {R"({"acc":8,"accend":[14]})", "accend", "must be an integer, not an array"},
      {R"({"type":"rect","page":0.5})", "page", "must be a whole number"},
      {R"({"type":"rect","page":0,"left":"5"})", "left", "must be a number, not a string"},
      {R"({"type":"cell","c1":"2"})", "c1", "must be an integer, not a string"},
      {R"({"type":1,"acc":8,"accend":14})", "type", "must be a string, not a number"},
      {R"({"type":"rect","units":2})", "units", "must be a string, not a number"},
      {R"({"acc":8,"accend":14,"quote":6})", "quote", "must be a string, not a number"},
      {R"({"acc":8,"accend":14,"prefix":["Ms "]})", "prefix", "must be a string, not an array"},
  };
  for (const RefusedCase& c : cases) {
    const std::string json = std::string(R"([{"type":"redaction","range":)") + c.range + "}]";
    SCOPED_TRACE(json);
    const uint64_t doc = text(kLetter);
    const ANNOPARSEREPORT r = importWithReport(doc, json);
    EXPECT_EQ(ANERR_BADPARAM, r.result);
    // Elements count from 0, and each row has just one.
    EXPECT_EQ(0u, r.failedElement);
    // For the first row this gives: the range member "accend" must be an integer, not a string.
    const std::string expected = std::string("the range member \"") + c.member + "\" " + c.why;
    EXPECT_NE(nullptr, std::strstr(r.message, expected.c_str())) << r.message;
    EXPECT_TRUE(storedAnnos(doc).empty());
  }
}

TEST_F(FailClosedTest, WholeNumbersWrittenAsDecimalsCountAsThem) {
  // Four spellings of 14; "acc" is written as 8.0 as well. What counts is the value, not the
  // decimal point or the exponent.
  for (const char* end : {"14", "14.0", "1.4e1", "140e-1"}) {
    SCOPED_TRACE(end);
    const uint64_t doc = text(kLetter);
    ASSERT_AN_OK(import(
        doc, std::string(R"([{"type":"redaction","range":{"acc":8.0,"accend":)") + end + "}}]"));
    EXPECT_EQ("Dear Ms ######, your pin is 7.\nRegards\n", shown(doc, kLetter));
  }
}

struct NoRangeCase {
  const char* json;
  uint32_t code;
  // Looked for inside the message, so a row may give just the part that matters.
  const char* cause;
  // Unknown members are counted even though the element then fails: "start" and "end" make 2,
  // "acend" makes 1.
  uint32_t warnings;
};

TEST_F(FailClosedTest, ARedactionThatWouldShowTextFails) {
  // A missing end counts as 0. Without both known members the range is [0, 0) and empty; with
  // "acc" 8 alone it is [8, 0) and reversed. In a redaction one bad "ttrects" or "compound" entry
  // fails the element, even after good ones.
  const NoRangeCase cases[] = {
      {R"([{"type":"redaction","range":{"start":8,"end":14}}])", 15,
       "the range [0, 0) is empty: it would redact nothing", 2},
      {R"([{"type":"redaction","range":{"acc":8,"acend":14}}])", 15,
       "the range [8, 0) is reversed: it would redact other text than meant", 1},
      {R"([{"type":"redaction","range":{"acc":8,"accend":8}}])", 15, "the range [8, 8) is empty",
       0},
      {R"([{"type":"redaction","range":{"acc":8,"accend":14},
           "ttrects":[{"acc":28,"accend":29},{"acc":900,"accend":901},{"acc":0,"accend":4}]}])",
       25, "a \"ttrects\" range: \"acc\" position 900 could not be mapped", 0},
      {R"([{"type":"redaction","range":{"acc":8,"accend":14},
           "ttrects":[{"acc":28,"accend":28}]}])",
       15, "a \"ttrects\" range: the range [28, 28) is empty", 0},
      {R"([{"type":"redaction","range":{"acc":0},"compound":[{"acc":8,"accend":14},{"acc":28}]}])",
       15, "the range [28, 0) is reversed", 0},
  };
  for (const NoRangeCase& c : cases) {
    SCOPED_TRACE(c.json);
    const uint64_t doc = text(kLetter);
    const ANNOPARSEREPORT r = importWithReport(doc, c.json);
    EXPECT_EQ(c.code, r.result);
    EXPECT_EQ(0u, r.failedElement);
    EXPECT_NE(nullptr, std::strstr(r.message, c.cause)) << r.message;
    EXPECT_EQ(c.warnings, r.warnings);
  }
}

struct WarningCase {
  const char* json;
  // Compared in full, so a change to the wording, the place or the suggestion has to be made here
  // too.
  const char* warning;  // the whole message
  uint32_t added;
  uint32_t skipped;
};

TEST_F(FailClosedTest, SilentNoOpsAreWarnedAboutWithTheirPlace) {
  // Elements count from 0, lines and columns from 1. In the second row the bracket is column 1,
  // the first element takes 50 characters, columns 2 to 51, and the comma is 52, so the second
  // element is at column 53.
  const WarningCase cases[] = {
      {"[\n  {\"type\":\"hl-text\",\"style\":\"color:red\",\"range\":{\"acc\":8,\"accend\":14,"
       "\"acend\":15}}]",
       "element 0 (\"hl-text\") at line 2, column 3: notice: the range has an unknown member "
       "\"acend\" (did you mean \"accend\"?) (it is ignored)",
       1, 0},
      {R"([{"type":"redaction","range":{"acc":8,"accend":14}},{"type":"redacton","range":{"acc":8,"accend":14}}])",
       "element 1 at line 1, column 53: warning: the element's \"type\" \"redacton\" names no "
       "element type (did you mean \"redaction\"?); the element is skipped",
       1, 1},
      {R"([{"type":"Redaction","range":{"acc":8,"accend":14}}])",
       "element 0 at line 1, column 2: warning: the element's \"type\" \"Redaction\" names no "
       "element type (did you mean \"redaction\"?); the element is skipped",
       0, 1},
      {R"([{"type":"hltext","range":{"acc":8,"accend":14}}])",
       "element 0 at line 1, column 2: warning: the element's \"type\" \"hltext\" names no "
       "element type (did you mean \"hl-text\"?); the element is skipped",
       0, 1},
      {R"([{"type":"strikeout","range":{"acc":8,"accend":14}}])",
       "element 0 at line 1, column 2: warning: the element's \"type\" \"strikeout\" names no "
       "element type; the element is skipped",
       0, 1},
      {R"([{"type":"hl-text","style":"color:red","range":{"acc":8,"accend":8}}])",
       "element 0 (\"hl-text\") at line 1, column 2: warning: the range [8, 8) is empty", 1, 0},
      {R"([{"type":"hl-text","style":"color:red","range":{"acc":14,"accend":8}}])",
       "element 0 (\"hl-text\") at line 1, column 2: warning: the range [14, 8) is reversed", 1, 0},
      {R"([{"type":"hl-rect","style":"color:red","range":{"type":"rect","page":5}}])",
       "element 0 (\"hl-rect\") at line 1, column 2: warning: the area is on page 5, which the "
       "document does not have (pages count from 0)",
       1, 0},
      {R"([{"type":"redaction","range":{"type":"rect","page":3}}])",
       "element 0 (\"redaction\") at line 1, column 2: warning: the area is on page 3, which the "
       "document does not have (pages count from 0)",
       1, 0},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.json);
    // Each page has 7 characters, 21 in all, so positions up to 15 exist and the text rows cannot
    // fail on mapping. The pages are 0, 1 and 2.
    const uint64_t doc = text("page 0\fpage 1\fpage 2\n");  // three pages
    const ANNOPARSEREPORT r = importWithReport(doc, c.json);
    EXPECT_EQ(ANERR_OK, r.result);
    EXPECT_EQ(1u, r.warnings);
    EXPECT_STREQ(c.warning, r.message);
    // An empty or reversed highlight, or an area on a page that is not there, is still stored; a
    // misspelt type is skipped and the import still succeeds.
    EXPECT_EQ(c.added, r.annotationsAdded);
    EXPECT_EQ(c.skipped, r.elementsSkipped);
  }
}

TEST_F(FailClosedTest, AnAreaOnALastPageIsNoWarning) {
  const uint64_t doc = text("page 0\fpage 1\fpage 2\n");
  // Page 2 is the last of three, the boundary against page 3, which is warned about above.
  const ANNOPARSEREPORT r =
      importWithReport(doc, R"([{"type":"redaction","range":{"type":"rect","page":2}}])");
  EXPECT_EQ(ANERR_OK, r.result);
  EXPECT_EQ(0u, r.warnings);
  EXPECT_STREQ("", r.message);
}

TEST_F(FailClosedTest, ARangeMayEndAtTheDocumentsEnd) {
  // The text has 23 characters, 0 to 22, with no line break at the end. The last word starts at
  // 16, so its end is 23, one past the last character.
  const std::string letter = "Pin: 7\npassword hunter2";
  const uint64_t doc = text(letter);
  ASSERT_AN_OK(import(doc, R"([{"type":"redaction","range":{"acc":16,"accend":23}}])"));
  EXPECT_EQ("Pin: 7\npassword #######", shown(doc, letter));
  // Past the end is still refused.
  const uint64_t other = text(letter);
  EXPECT_EQ(ANERR_NOTFOUND,
            import(other, R"([{"type":"redaction","range":{"acc":16,"accend":24}}])"));
  // A single last character, and the whole document.
  const uint64_t last = text(letter);
  // [22, 23) covers just the final "2" and [0, 3) the word "Pin". The elements need not follow the
  // order of the text.
  ASSERT_AN_OK(import(last, R"([{"type":"redaction","range":{"acc":22,"accend":23}},
                                 {"type":"redaction","range":{"acc":0,"accend":3}}])"));
  EXPECT_EQ("###: 7\npassword hunter#", shown(last, letter));
}

// Each content or chunker call made while the import maps a position,
// failing: the element fails with that call's code, the report names the
// position, and nothing is stored. The two ends of a range read the item
// they share once; an end in another item reads that one too.
TEST_F(FailClosedTest, HostFaultsWhileMappingFailTheElement) {
  constexpr const char* kName = R"([{"type":"redaction","range":{"acc":8,"accend":14}}])";
  // 35 lies in the second line, so the two ends fall in different items. The range covers 35 - 8 =
  // 27 characters and leaves "rds" and the last break.
  constexpr const char* kTwoLines = R"([{"type":"redaction","range":{"acc":8,"accend":35}}])";
  const char* const name = "Dear Ms ######, your pin is 7.\nRegards\n";
  const char* const lines = "Dear Ms ###########################rds\n";  // the break too
  struct Fault {
    const char* service;
    uint32_t nth;  // counted from the start of the import
    const char* json;
    const char* shown;  // the letter as the import shows it once the fault is gone
  } faults[] = {
      {"CHGetItemCountById", 1, kName, name},
      {"CHGetSectionInfo", 1, kName, name},
      {"CHGetRunFromItemId", 2, kName, name},
      {"CHGetRunInfo", 2, kName, name},
      {"CHGetRunInfo", 3, kName, name},
      {"CHGetItemId", 3, kName, name},
      {"CHGetItem", 2, kName, name},
      {"DAOpenDocument", 1, kName, name},
      {"DASetOption", 1, kName, name},
      {"CAOpenContent", 1, kName, name},
      {"CASeek", 1, kName, name},
      {"CAReadNext", 1, kName, name},
      {"CAReadNext", 2, kName, name},
      {"CHGetChangeItem", 1, kName, name},
      {"CHGetChangeItem", 1, kTwoLines, lines},
      {"CHGetChangeItem", 2, kTwoLines, lines},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(std::string(f.service) + " call " + std::to_string(f.nth) + " of " + f.json);
    const uint64_t doc = text(kLetter);
    // Armed after the document is built, so that the calls made while building it do not count
    // towards nth.
    EngineFailCall(f.service, f.nth, 18);
    const ANNOPARSEREPORT r = importWithReport(doc, f.json);
    // Proves that the import reached the nth call; otherwise the row would not have tested its
    // fault at all.
    EXPECT_EQ(1u, EngineFaultsFired());
    // Cleared before the records are read and the import is repeated, so that neither can run into
    // the fault.
    EngineClearFaults();
    EXPECT_EQ(ANERR_FAILED, r.result);
    EXPECT_EQ(0u, r.failedElement);
    EXPECT_NE(nullptr, std::strstr(r.message, "could not be mapped to the document (code 18)"))
        << r.message;
    EXPECT_EQ(0u, r.annotationsAdded);
    EXPECT_TRUE(storedAnnos(doc).empty());
    // With the fault gone the same import redacts the range.
    ASSERT_AN_OK(import(doc, f.json));
    EXPECT_EQ(f.shown, shown(doc, kLetter));
  }
}

}  // namespace
