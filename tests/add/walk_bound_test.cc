// Walks always end: ANAddAnno refuses positions a walk of the document
// never meets, and a list holding one anyway (put there without that
// check) makes the walk end with an error instead of coming round again.
#include <gtest/gtest.h>

#include <string>

#include "anno/nuk/string.h"
#include "cursor/cursor_list_support.h"

namespace {

using anno_test::pos;
using namespace track_test;

constexpr uint32_t kAll = ANPOS_NONE;
constexpr uint32_t kIns = ANPOS_INSERTED;

// Item 0 "Hello " (ids 0-5), item 1 an object (id 6), item 2 "world" with
// main ids 7-11 and the second numbering 4096-4100 that walks step.
const char kDoc[] = R"({"items":["Hello ",{"object":"logo.png"},{"text":"world","second":4096}]})";

// The export loop of the README, stopped after `limit` steps; the steps it
// took and ANNextPos's last answer.
struct Walk {
  uint32_t steps = 0;
  uint32_t rc = 0;
};
Walk walk(uint64_t doc, uint32_t limit = 1000) {
  ANNOTRACK track;
  ANNOTEXTTRACK text;
  ANNOPOS p = pos(0, kAll);
  const uint32_t tracking = ANStartAnnoTrack(doc, &p, &track);
  EXPECT_AN_OK(ANStartAnnoTextTrack(doc, &text));
  Walk w;
  while (w.steps < limit) {
    ++w.steps;
    if (tracking != 0) AN(ANTrackAnno(doc, &p, &track));
    uint16_t ch = 0;
    if (ANIsAnnoTextPos(&p)) AN(ANGetAnnoText(doc, &text, &p, &ch));
    ANNOPOS next{};
    w.rc = AN(ANNextPos(doc, &p, &next, 0));
    if (w.rc != ANERR_OK) break;
    p = next;
  }
  EXPECT_AN_OK(ANEndAnnoTextTrack(doc, &text));
  return w;
}

class WalkBoundTest : public anno_test::AnnoTest {
 protected:
  uint64_t open() { return openFixture(kDoc); }
};

struct RefusedCase {
  const char* name;
  uint16_t type;
  ANNOPOS at;
};

TEST_F(WalkBoundTest, AddAnnoRefusesPositionsTheDocumentDoesNotHave) {
  const RefusedCase cases[] = {
      {"a character id beyond the item", ANTYPE_INSERTMARK, pos(0, 40)},
      {"a main id of a renumbered item", ANTYPE_INSERTMARK, pos(2, 8)},
      {"a main id of a renumbered item, highlighted", ANTYPE_HILITE, pos(2, 8)},
      {"a character id on an object", ANTYPE_POINTVALUE, pos(1, 6)},
      {"an item that does not exist", ANTYPE_POINTSPAN, pos(7, kAll)},
      {"inserted text where there is none", ANTYPE_HILITE, pos(0, 3, kIns, 4)},
      {"inserted text where there is none, inserting", ANTYPE_INSERTTEXT, pos(0, 3, kIns, 1)},
  };
  const std::u16string text = anno_test::u16("xy");
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t doc = open();
    const uint64_t blocks = EngineLiveBlocks();
    ANNOINSERTTEXT48 insert{48, 5, c.at, 0, reinterpret_cast<const uint16_t*>(text.c_str()), 0};
    ANNOPOINTVALUE64 value{};
    value.size = 64;
    value.start = c.at;
    ANNOPOSITION32 mark{32, 6, c.at, 0};
    ANNOLISTRECORD hilite{};
    hilite.size = 80;
    hilite.start = c.at;
    hilite.end = pos(2, 4100);
    const void* record = c.type == ANTYPE_INSERTTEXT   ? static_cast<const void*>(&insert)
                         : c.type == ANTYPE_POINTVALUE ? static_cast<const void*>(&value)
                         : c.type == ANTYPE_HILITE     ? static_cast<const void*>(&hilite)
                                                       : static_cast<const void*>(&mark);
    const uint32_t rc = AN(ANAddAnno(doc, c.type, record));
    EXPECT_EQ(ANERR_NOTFOUND, rc);
    ANNOGETRECORD got{};
    EXPECT_NE(2u, AN(ANGetAnno(doc, 0, &got))) << "nothing stored";
    EXPECT_EQ(blocks, EngineLiveBlocks()) << "no list block made";
  }
}

TEST_F(WalkBoundTest, AddAnnoTakesEveryPositionAWalkVisits) {
  const uint64_t doc = open();
  for (const ANNOPOS at :
       {pos(0, 0), pos(0, 5), pos(1, kAll), pos(2, kAll), pos(2, 4096), pos(2, 4100)}) {
    ANNOPOSITION32 mark{32, 6, at, 0};
    EXPECT_AN_OK(ANAddAnno(doc, ANTYPE_INSERTMARK, &mark));
  }
  // Inside the inserted text now at (0, 5), and just after it.
  for (const uint32_t k : {0u, 1u}) {
    ANNOPOSITION32 mark{32, 6, pos(0, 5, kIns, k), 0};
    EXPECT_AN_OK(ANAddAnno(doc, ANTYPE_INSERTMARK, &mark));
  }
  EXPECT_EQ("", checkDocList(doc));
  const Walk w = walk(doc);
  EXPECT_EQ(ANERR_NOTFOUND, w.rc) << "the walk reaches the end";
  // The start, items 0 (6 characters) and 1, item 2 as a whole (visited
  // after its inserted text) and its 5 characters; 8 inserted positions.
  EXPECT_EQ(1u + 6 + 1 + 1 + 5 + 8, w.steps);
}

// A list entry at a position the walk never visits (stored without the
// check): the walk once came back to the item's start for ever.
TEST_F(WalkBoundTest, AWalkPastAnUnvisitedInsertionEndsWithAnError) {
  for (const ANNOPOS at : {pos(0, 40), pos(2, 8)}) {
    SCOPED_TRACE(testing::Message() << "mark at " << at.itemId << ":" << at.charId);
    const uint64_t doc = open();
    ASSERT_AN_OK(insertEntry(doc, ANTYPE_INSERTMARK, insertMark(at)));
    const Walk w = walk(doc);
    EXPECT_EQ(ANERR_FAILED, w.rc);
    EXPECT_LT(w.steps, 20u);
  }
}

TEST_F(WalkBoundTest, NextPosFromAPositionTheWalkCannotLeaveFails) {
  const uint64_t doc = open();
  struct Case {
    ANNOPOS from;
    uint32_t rc;
  } cases[] = {
      {pos(2, 8), ANERR_FAILED},       // main id of a renumbered item
      {pos(0, 40), ANERR_FAILED},      // beyond the item
      {pos(2, 4100), ANERR_NOTFOUND},  // the document's last position
  };
  for (const Case& c : cases) {
    ANNOPOS next{};
    EXPECT_EQ(c.rc, AN(ANNextPos(doc, &c.from, &next, 0))) << c.from.charId;
  }
}

}  // namespace

namespace {

// A span's walk whose character step fails ends with an error, never with
// a span cut short as if the document ended there.
TEST_F(WalkBoundTest, ASpanWhoseWalkCannotStepFails) {
  const ANNOSPAN48 span{48, 3, pos(0, 1), pos(2, 4099), 0};
  uint64_t steps = 0;
  {
    const uint64_t probe = open();
    EngineResetCallCounts();
    ASSERT_AN_OK(ANAddAnno(probe, ANTYPE_SPAN, &span));
    steps = EngineCallCount("CHNextItemId");
  }
  ASSERT_GT(steps, 0u);
  uint32_t failed = 0;
  for (uint32_t n = 1; n <= steps; ++n) {
    SCOPED_TRACE(testing::Message() << "CHNextItemId call " << n);
    const uint64_t doc = open();
    EngineFailCall("CHNextItemId", n, 7);
    const uint32_t rc = AN(ANAddAnno(doc, ANTYPE_SPAN, &span));
    EngineClearFaults();
    if (rc != ANERR_OK) {
      EXPECT_EQ(ANERR_FAILED, rc);
      ++failed;
    }
    EXPECT_EQ("", checkDocList(doc));
  }
  EXPECT_GT(failed, 0u) << "some step inside a text item failed";
}

}  // namespace

namespace {

TEST_F(WalkBoundTest, AFailingStepIsAnErrorNotTheEnd) {
  const uint64_t doc = open();
  struct Case {
    const char* name;
    ANNOPOS from;
    uint32_t code;  // CHNextItemId's
    uint32_t rc;    // ANNextPos's
  } cases[] = {
      {"inside an item", pos(0, 2), 25, ANERR_FAILED},
      {"to the next item, a host fault", pos(0, 5), 7, ANERR_FAILED},
      {"to the next item, none", pos(0, 5), 25, ANERR_NOTFOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineFailCall("CHNextItemId", 1, c.code);
    ANNOPOS next{};
    EXPECT_EQ(c.rc, AN(ANNextPos(doc, &c.from, &next, 0)));
    EXPECT_EQ(1u, EngineFaultsFired());
    EngineClearFaults();
  }
}

}  // namespace
