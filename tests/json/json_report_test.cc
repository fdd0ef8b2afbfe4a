// The import report of ANParseAnnosWithReport: counts, the element that
// stopped an import with its place and cause, warnings, texts that are
// not arrays or not JSON, partial imports, and the failures the engine's
// fault injection reaches.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "json/import_report.h"
#include "json/json_test_support.h"

namespace {

using json_test::ImportTest;
using json_test::storedAnnos;

// Imports short JSON texts into test documents, then compares the returned report with the
// annotations the document really holds, so a report that miscounts shows up against storedAnnos.
// Most tests go through importWithReport; those on the size field and a missing text call the API
// directly. The later tests arm engine faults or reset call counters after the document is opened,
// so that opening it is neither failed nor counted, and clear the faults before another document
// is used. kNone is the failedElement of an import that no single element stopped, which includes
// imports that failed as a whole.
constexpr uint32_t kNone = 0xFFFFFFFFu;

class ReportTest : public ImportTest {};

TEST_F(ReportTest, SuccessCountsElementsAnnotationsAndSkips) {
  const uint64_t doc = text();
  const ANNOPARSEREPORT r = importWithReport(doc, R"([
    {"type":"hl-text","range":{"acc":1,"accend":2},"style":"color:red",
     "ttrects":[{"acc":3,"accend":4}]},
    {"comment":"no type"},
    {"type":"later","range":{}},
    {"type":"sdef","stamp":"s","file":"s.png"},
    {"type":"redaction","range":{"type":"rect"}}])");
  EXPECT_EQ(sizeof(ANNOPARSEREPORT), r.size);
  EXPECT_EQ(ANERR_OK, r.result);
  EXPECT_EQ(5u, r.elementsRead);
  EXPECT_EQ(3u, r.annotationsAdded);
  EXPECT_EQ(2u, r.elementsSkipped);
  EXPECT_EQ(2u, r.warnings);
  // Skipped elements do not count as failures, so no element is named and the place stays 0, 0
  // although the warnings carry places of their own.
  EXPECT_EQ(kNone, r.failedElement);
  EXPECT_EQ(0u, r.line);
  EXPECT_EQ(0u, r.column);
  EXPECT_STREQ(
      "element 1 at line 4, column 5: warning: the element has no \"type\"; the element is "
      "skipped\n"
      "element 2 at line 5, column 5: warning: the element's \"type\" \"later\" names no "
      "element type; the element is skipped",
      r.message);
  EXPECT_EQ(3u, storedAnnos(doc).size());
}

// The third element repeats "acc", which stops the import there. Its "type" comes after the faulty
// range, yet the message names it, so naming the element must not depend on the order of its
// members.
TEST_F(ReportTest, TheFailingElementIsNamedWithItsPlaceAndCause) {
  const uint64_t doc = text();
  const std::string json =
      "[\n"
      "  {\"type\":\"redaction\",\"range\":{\"acc\":1,\"accend\":2}},\n"
      "  {\"type\":\"redaction\",\"range\":{\"acc\":3,\"accend\":4}},\n"
      "\t{\"label\":\"x\", \"range\":{\"acc\":5,\"acc\":6}, \"type\":\"hl-text\", "
      "\"style\":\"color:red\"},\n"
      "  {\"type\":\"redaction\",\"range\":{\"acc\":7,\"accend\":8}}\n"
      "]";
  const ANNOPARSEREPORT r = importWithReport(doc, json);
  EXPECT_EQ(ANERR_BADPARAM, r.result);
  // The failing element counts as read, the one after it does not: 3 of the 4 elements.
  EXPECT_EQ(3u, r.elementsRead);
  EXPECT_EQ(2u, r.annotationsAdded);
  EXPECT_EQ(0u, r.elementsSkipped);
  EXPECT_EQ(0u, r.warnings);
  EXPECT_EQ(2u, r.failedElement);
  EXPECT_EQ(4u, r.line);
  // The tab before the brace counts as one column, which puts the brace at column 2.
  EXPECT_EQ(2u, r.column);
  EXPECT_STREQ(
      "element 2 (\"hl-text\") at line 4, column 2: Error adding annotations: the range has "
      "the member \"acc\" twice (a member may be given once)",
      r.message);
  // The two elements before it stay; it and the ones after it add nothing.
  const std::vector<ANNOGETRECORD> a = storedAnnos(doc);
  ASSERT_EQ(2u, a.size());
  // The second stored annotation starts at the 3 of element 1's "acc", which shows that both
  // survivors are the elements before the failure, in their order.
  EXPECT_EQ(3u, a[1].anno.list.start.charId);
  // ANParseAnnos answers the same code for the same text.
  const uint64_t again = text();
  EXPECT_EQ(ANERR_BADPARAM, import(again, json));
  EXPECT_EQ(2u, storedAnnos(again).size());
}

// One text with the code and the complete message it must give; the message is compared whole, so
// a change of wording has to be made here too.
struct FailureCase {
  const char* json;
  uint32_t code;
  const char* message;
};

TEST_F(ReportTest, CausesOfFailingElements) {
  // Columns count characters, not bytes: in the last case the two characters of the label take
  // five bytes, so the second element is at column 64 where a byte count would give 67. In the
  // case with position 500, the brackets inside the string "{[" do not disturb the count, and
  // column 14 is the second element's brace. That case's first element has no "type", but the
  // message holds the failure alone, without a line for the skipped element.
  const FailureCase cases[] = {
      {R"([{"type":"hl-text","range":{"acc":1}}])", 15,
       R"(element 0 ("hl-text") at line 1, column 2: Error adding annotations: the element has no "style")"},
      {R"([{"type":"hl-rect", "range":{"type":"rect"}}])", 15,
       R"(element 0 ("hl-rect") at line 1, column 2: Error adding annotations: the element has no "style")"},
      {R"([{"type":"redaction","range":{"acc":1},"compound":[]}])", 15,
       R"(element 0 ("redaction") at line 1, column 2: Error adding annotations: the "compound" list is empty)"},
      {R"([{"type":"stamp","range":{"page":1}}])", 15,
       R"(element 0 ("stamp") at line 1, column 2: Error adding annotations: the element has no "stamp")"},
      {R"([{"x":"{["}, {"type":"hl-text","style":"color:red","range":{"acc":500,"accend":501}}])",
       25,
       R"(element 1 ("hl-text") at line 1, column 14: Error adding annotations: "acc" position 500 could not be mapped to the document, whose text is 51 UTF-16 units long (positions count UTF-16 units unless the range or the file names another "unit") (code 25))"},
      {R"([{"type":"hl-text","style":"color:red","range":{"acc":5,"accend":-1}}])", 25,
       R"(element 0 ("hl-text") at line 1, column 2: Error adding annotations: "accend" position -1 could not be mapped to the document, whose text is 51 UTF-16 units long (positions count UTF-16 units unless the range or the file names another "unit") (code 25))"},
      {"[\n  {\"type\": \"redaction\", \"label\": \"\xC3\xA9\xE6\x97\xA5\", \"range\": "
       "{\"accend\":1}}, {\"type\":\"redaction\"}]",
       15,
       R"(element 1 ("redaction") at line 2, column 64: Error adding annotations: the element has no "range")"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.json);
    const uint64_t doc = text();
    const ANNOPARSEREPORT r = importWithReport(doc, c.json);
    EXPECT_EQ(c.code, r.result);
    EXPECT_STREQ(c.message, r.message);
  }
}

// Both failures belong to the text rather than to an element, so failedElement stays kNone while
// line and column are still filled in. The document serves both imports, and the check for stored
// annotations at the end covers the two together.
TEST_F(ReportTest, TextsThatAreNotAnArrayOrNotJson) {
  const uint64_t doc = text();
  ANNOPARSEREPORT r = importWithReport(doc, "\n  {\"type\":\"hl-text\"}");
  EXPECT_EQ(ANERR_BADPARAM, r.result);
  EXPECT_EQ(kNone, r.failedElement);
  EXPECT_EQ(2u, r.line);
  EXPECT_EQ(3u, r.column);
  EXPECT_STREQ("line 2, column 3: Invalid JSON data - expected '['.", r.message);
  EXPECT_EQ(0u, r.elementsRead);

  r = importWithReport(doc, "[\n  {\"type\":\"redaction\",\"range\":{}},\n  {\"type\" \"x\"}\n]");
  EXPECT_EQ(ANERR_BADPARAM, r.result);
  EXPECT_EQ(kNone, r.failedElement);
  EXPECT_EQ(3u, r.line);
  // The reader stops where it wanted a colon: the brace is at column 3, "type" with its quotes
  // fills 4 to 9, and the string "x" starts at 11.
  EXPECT_EQ(11u, r.column);
  // Only the first 19 characters, the place, are compared; the wording after them is left open.
  EXPECT_EQ(0, std::strncmp("line 3, column 11: ", r.message, 19)) << r.message;
  EXPECT_EQ(0u, r.elementsRead);  // the reader checks the whole text first
  EXPECT_TRUE(storedAnnos(doc).empty());
}

TEST_F(ReportTest, WarningsCountWhatDidNotStopTheImport) {
  const uint64_t doc = text();
  const ANNOPARSEREPORT r = importWithReport(doc, R"([
    {"style":"color:blue","type":"hl-text","range":{"acc":1,"accend":2},"colour":"red"},
    {"type":"redaction","range":{"acc":1,"accend":2},"properties":{"page":"1","n":2,"o":{},"l":[],"ok":"1"}},
    {"type":"hl-text","style":"color:red","range":{"acc":1,"accend":2},
     "ttrects":[{"acc":2,"accend":3},{"acc":999,"accend":1000},{"acc":3,"accend":4}]}])");
  EXPECT_EQ(ANERR_OK, r.result);
  // An unknown member of a highlight, four dropped properties (notices),
  // one "ttrects" range that could not be added (a warning).
  EXPECT_EQ(6u, r.warnings);
  // Three elements give four annotations, so this field counts annotations and not elements.
  EXPECT_EQ(4u, r.annotationsAdded);
  EXPECT_STREQ(
      "element 0 (\"hl-text\") at line 2, column 5: notice: the element has an unknown member "
      "\"colour\" (it is ignored)\n"
      "element 1 (\"redaction\") at line 3, column 5: notice: the property \"page\" is dropped: "
      "its name is a member name of the format\n"
      "element 1 (\"redaction\") at line 3, column 5: notice: the property \"n\" is dropped: its "
      "value is not a string\n"
      "element 1 (\"redaction\") at line 3, column 5: notice: the property \"o\" is dropped: its "
      "value is not a string\n"
      "(2 more warning(s))",
      r.message);
}

// The size field is checked before anything is written or imported. A null report is a different
// matter: it is accepted, and the import runs without one.
TEST_F(ReportTest, ReportSizeMustMatch) {
  const uint64_t doc = text();
  ANNOPARSEREPORT r{};
  r.size = sizeof r - 4;
  // A marker value, to show that a report of the wrong size is not written to.
  r.result = 12345;
  const std::string json = R"([{"type":"redaction","range":{"acc":1,"accend":2}}])";
  EXPECT_EQ(ANERR_BADPARAM, AN(ANParseAnnosWithReport(doc, json.data(), json.size(), &r)));
  EXPECT_EQ(12345u, r.result);  // untouched
  EXPECT_TRUE(storedAnnos(doc).empty());
  EXPECT_AN_OK(ANParseAnnosWithReport(doc, json.data(), json.size(), nullptr));
  // One annotation and not two: the refused call with the same text added nothing.
  EXPECT_EQ(1u, storedAnnos(doc).size());
}

// Even an empty array fails on a document without a record, so the record is looked for whether or
// not there is anything to add. The result is ANERR_FAILED, and the engine's code 18 appears only
// in the message.
TEST_F(ReportTest, DocumentWithoutRecordAndMissingText) {
  const uint64_t raw = openRawText("abc\n");
  ANNOPARSEREPORT r = importWithReport(raw, "[]");
  EXPECT_EQ(ANERR_FAILED, r.result);
  EXPECT_STREQ("the document has no annotation record (code 18)", r.message);
  const uint64_t doc = text();
  r.size = sizeof r;
  EXPECT_EQ(ANERR_BADPARAM, AN(ANParseAnnosWithReport(doc, nullptr, 10, &r)));
  // Unlike a report of the wrong size, this one is filled in when the call is refused, so its
  // result repeats the returned code.
  EXPECT_EQ(ANERR_BADPARAM, r.result);
  EXPECT_STREQ("no text was given", r.message);
}

// The import pins the document's record once for its whole parse: when
// that fails, no element is read, the report says why, and the next
// import pins it afresh.
TEST_F(ReportTest, ARecordThatCannotBePinnedStopsTheImportBeforeItsElements) {
  const uint64_t doc = text();
  const std::string json = R"([{"type":"redaction","range":{"acc":1,"accend":2}}])";
  EngineFailCall("SYSNativeLock", 2, 0);  // the first pin reads the section type
  const ANNOPARSEREPORT r = importWithReport(doc, json);
  EXPECT_EQ(1u, EngineFaultsFired());
  EngineClearFaults();
  EXPECT_EQ(ANERR_FAILED, r.result);
  EXPECT_STREQ("the document's annotation record could not be pinned", r.message);
  EXPECT_EQ(0u, r.elementsRead);
  EXPECT_EQ(kNone, r.failedElement);
  EXPECT_TRUE(storedAnnos(doc).empty());
  // The same document is used again on purpose: the failed pin must leave nothing behind that
  // stops a later import.
  EXPECT_AN_OK(import(doc, json));
  EXPECT_EQ(1u, storedAnnos(doc).size());
}

// However many elements an import adds, it looks the record up the same
// number of times.
TEST_F(ReportTest, AnImportLooksTheRecordUpOnceWhateverItsSize) {
  // Imports the given number of highlights and returns how often DAGetAnno was called. Element k
  // covers [k, k + 2), so 40 elements reach position 41 and stay inside the text of 51 units.
  auto lookups = [&](uint32_t elements) {
    std::string json = "[";
    for (uint32_t k = 0; k < elements; ++k)
      json += std::string(k > 0 ? "," : "") + R"({"type":"hl-text","range":{"acc":)" +
              std::to_string(k) + R"(,"accend":)" + std::to_string(k + 2) +
              R"(},"style":"color: red"})";
    const uint64_t doc = text();
    EngineResetCallCounts();
    EXPECT_AN_OK(import(doc, json + "]"));
    // Read before storedAnnos, so that a lookup made while reading the annotations back cannot
    // enter the count.
    const uint64_t calls = EngineCallCount("DAGetAnno");
    EXPECT_EQ(elements, storedAnnos(doc).size());
    return calls;
  };
  // The counts are compared with each other and not with a fixed number, so the test holds only
  // that the lookups do not grow with the elements.
  const uint64_t one = lookups(1);
  EXPECT_EQ(one, lookups(2));
  EXPECT_EQ(one, lookups(40));
}

// Does nothing with its messages; it is there because a callback being set is enough to change how
// the import reads items.
int ignoreMessages(uint32_t, uint32_t, void*, uint64_t) { return 0; }

// Ranges in one chunker item read it once per import; with a document
// callback, which may change the document, every range reads it afresh.
TEST_F(ReportTest, RangesInOneItemReadItOnceUnlessTheHostIsCalledBetween) {
  const std::string json = R"([{"type":"redaction","range":{"acc":1,"accend":3}},
    {"type":"redaction","range":{"acc":5,"accend":8}},
    {"type":"redaction","range":{"acc":12,"accend":14}}])";
  for (const bool callback : {false, true}) {
    SCOPED_TRACE(callback ? "with a callback" : "without a callback");
    const uint64_t doc = text();
    if (callback) {
      ASSERT_AN_OK(ANSetCallback(doc, ignoreMessages, 0));
    }
    // The counters are reset after the callback is set, so only calls made from the import onwards
    // are counted.
    EngineResetCallCounts();
    EXPECT_AN_OK(import(doc, json));
    EXPECT_EQ(callback ? 3u : 1u, EngineCallCount("CHGetChangeItem"));
    EXPECT_EQ(3u, storedAnnos(doc).size());
  }
}

TEST_F(ReportTest, MessagesAreCutBeforeAPartialCharacter) {
  // Room for seven bytes of text and the terminating null.
  char out[8];
  anno::copyReportMessage("abc", out, sizeof out);
  EXPECT_STREQ("abc", out);
  anno::copyReportMessage("abcdefghij", out, sizeof out);
  EXPECT_STREQ("abcdefg", out);
  // "abcde" + U+00E9 (2 bytes) + "x": the e-acute would end at byte 7.
  anno::copyReportMessage("abcdef\xC3\xA9x", out, sizeof out);
  // Six letters and the two-byte character need eight bytes, one more than there is room for, so
  // the whole character is left out and not just its second byte.
  EXPECT_STREQ("abcdef", out);
  anno::copyReportMessage("ab\xF0\x9F\x98\x80xyz", out, sizeof out);  // emoji fits whole
  // Two letters, the four-byte emoji and "x" make exactly seven bytes; "yz" is cut.
  EXPECT_STREQ("ab\xF0\x9F\x98\x80x", out);
  anno::copyReportMessage("abcd\xF0\x9F\x98\x80", out, sizeof out);
  // Four letters and the emoji would need eight bytes, so the text ends after four although three
  // bytes are still free.
  EXPECT_STREQ("abcd", out);
}

// Runs `json` on fresh documents with the n-th host allocation failing, for
// n = 1, 2, ... until an import sees no fault; every failed import answers
// 13, keeps the elements finished before the fault and leaks nothing.
TEST_F(ReportTest, AllocationFailuresStopTheImportCleanly) {
  const std::string json = R"([
    {"type":"hl-text","range":{"acc":1,"accend":2},"style":"color:red","comment":"c",
     "properties":{"k":"v"},"label":"L"},
    {"type":"hl-rect","range":{"type":"rect","page":1},"style":"color:red","label":"L"},
    {"type":"redaction","range":{"acc":5,"accend":6}},
    {"type":"stamp","stamp":"s","range":{"page":1}}])";
  // Tells a sweep that reached an import without a fault from one that merely ran into the limit
  // of 199 tries.
  bool completed = false;
  for (uint32_t n = 1; n < 200 && !completed; ++n) {
    SCOPED_TRACE(n);
    const uint64_t doc = text();
    EngineClearFaults();
    // Armed after the document is opened, so that n counts from the import and the setup is not
    // what fails.
    EngineFailAlloc(n);
    const ANNOPARSEREPORT r = importWithReport(doc, json);
    // No fault fired, so the import made fewer than n allocations and the sweep has covered them
    // all.
    if (EngineFaultsFired() == 0) {
      EXPECT_EQ(ANERR_OK, r.result);
      EXPECT_EQ(4u, storedAnnos(doc).size());
      completed = true;
    } else {
      EXPECT_EQ(ANERR_ALLOCFAILED, r.result) << r.message;
      EXPECT_NE(kNone, r.failedElement);
      // How many annotations survive depends on n, so the report is compared with the document
      // instead of with a fixed number.
      EXPECT_EQ(r.annotationsAdded, storedAnnos(doc).size());
      const std::string head = "element " + std::to_string(r.failedElement) + " (";
      EXPECT_EQ(0u, std::string(r.message).find(head)) << r.message;
      EXPECT_NE(std::string::npos, std::string(r.message).find(": Error adding annotations: "))
          << r.message;
    }
    EngineClearFaults();
  }
  EXPECT_TRUE(completed);
}

// A host call that fails while a character position is mapped stops the
// import with the mapping's code; the element adds nothing.
TEST_F(ReportTest, FailingHostCallsStopTheImportWithTheMappingsCode) {
  struct HostFault {
    const char* service;
    uint32_t nth;       // CHGetItemId: the first call reads the section type
    uint32_t injected;  // the code the host call answers
    uint32_t result;    // the code of the import
  };
  // The import's code is not always the host's: CHGetRunFromItemId answers 18 but the import
  // answers 25, while the other three codes come through unchanged.
  const HostFault faults[] = {
      {"CASeek", 1, 9, 9},
      {"CHGetItemId", 2, 25, 25},
      {"CHGetRunFromItemId", 1, 18, 25},
      {"CAOpenContent", 1, 18, 18},
  };
  for (const HostFault& f : faults) {
    SCOPED_TRACE(f.service);
    const uint64_t doc = text();
    EngineFailCall(f.service, f.nth, f.injected);
    const ANNOPARSEREPORT r =
        importWithReport(doc, R"([{"type":"redaction","range":{"acc":1,"accend":2}}])");
    // Cleared before the stored annotations are read, so that a fault still armed cannot upset the
    // check.
    EngineClearFaults();
    EXPECT_EQ(f.result, r.result);
    const std::string message = r.message;
    const std::string head =
        "element 0 (\"redaction\") at line 1, column 2: Error adding annotations: \"acc\" "
        "position 1 could not be mapped to the document";
    const std::string code = "(code " + std::to_string(f.result) + ")";
    EXPECT_EQ(head, message.substr(0, head.size()));
    // The minimum keeps the start of substr from going below zero: a message of 3 characters
    // against a code of 9, such as "(code 18)", starts at 0 and fails the comparison, where a
    // plain subtraction would wrap round and make substr throw.
    EXPECT_EQ(code, message.substr(message.size() - std::min(message.size(), code.size())));
    EXPECT_TRUE(storedAnnos(doc).empty());
  }
}

}  // namespace
