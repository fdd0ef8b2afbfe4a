// The tracking and inserted-text calls under the engine's fault
// injection: failing record lookups, locks, style lookups and the growth
// of the text cache.
#include <gtest/gtest.h>

#include <cstring>

#include "cursor/cursor_list_support.h"
#include "host/block_lock.h"
#include "text/text_track.h"
#include "util/param_names.h"

using anno::ANNOTEXTCACHE;
using anno::BlockLock;

namespace {

using anno_test::pos;
using track_test::hilite;
using track_test::insertEntry;
using track_test::insertMark;
using track_test::insertText;

// Marks a position as lying in text inserted at a character; the fourth argument of pos then
// counts within the insertions there.
constexpr uint32_t kIns = ANPOS_INSERTED;
constexpr uint32_t kHostCode = 42;  // an engine code passed through unchanged

class TrackFaultTest : public anno_test::AnnoTest {
 protected:
  // The base set-up has to run before a document is opened. Each test gets a fresh one-line
  // document and adds the entries it needs itself.
  void SetUp() override {
    AnnoTest::SetUp();
    doc_ = openText("0123456789abcdef\n");
  }
  uint64_t doc_ = 0;
};

TEST_F(TrackFaultTest, StartFailsQuietlyWhenTheRecordOrListCannotBeHad) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_HILITE, hilite(pos(0, 2), pos(0, 5), 0x12)));
  ANNOPOS at = pos(0, 0);
  ANNOTRACK track;
  // Arms the first DAGetAnno call from here on to fail with the given code. The fault fires once,
  // which is why the unarmed call at the end of the test succeeds again.
  EngineFailCall("DAGetAnno", 1, kHostCode);
  EXPECT_EQ(0u, AN(ANStartAnnoTrack(doc_, &at, &track)));
  EngineFailCall("SYSNativeLock", 2, 1);  // the list, after the record
  EXPECT_EQ(0u, AN(ANStartAnnoTrack(doc_, &at, &track)));
  EXPECT_EQ(2u, EngineFaultsFired());
  const ANNOTRACK zero{};
  // The record was never initialised by the test, so an all-zero content can only come from the
  // failed start clearing it.
  EXPECT_EQ(0, std::memcmp(&zero, &track, sizeof track));
  EXPECT_EQ(2u, AN(ANStartAnnoTrack(doc_, &at, &track)));
}

TEST_F(TrackFaultTest, TrackReportsNothingWhenTheRecordOrListCannotBeHad) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_HILITE, hilite(pos(0, 2), pos(0, 5), 0x12)));
  ANNOPOS at = pos(0, 2);
  ANNOTRACK track;
  ASSERT_EQ(2u, AN(ANStartAnnoTrack(doc_, &at, &track)));
  const ANNOTRACK before = track;
  EngineFailCall("DAGetAnno", 1, kHostCode);
  EXPECT_EQ(0u, AN(ANTrackAnno(doc_, &at, &track)));
  EngineFailCall("SYSNativeLock", 2, 1);
  EXPECT_EQ(0u, AN(ANTrackAnno(doc_, &at, &track)));
  EXPECT_EQ(2u, EngineFaultsFired());
  // Unlike a failed start, a failed step leaves the record as it was. The same position can
  // therefore be tried again, and the highlight is reported then instead of being lost.
  EXPECT_EQ(0, std::memcmp(&before, &track, sizeof track));
  EXPECT_EQ(ANTRACK_HILITE, AN(ANTrackAnno(doc_, &at, &track)));
}

// A step reads the styles of its highlights from the record it looked up
// once; when that lookup fails, neither the highlight nor anything of its
// style is reported, and the step can be taken again.
struct StyledLookupCase {
  const char* name;
  // Combined with ANDISPLAY_STYLE into the display value of the highlight, and also the id under
  // which the style is added, so the two must agree.
  uint32_t styleId;
  uint32_t annoId;
};

// Takes the document from TrackFaultTest and adds the parameter, so both kinds of highlight run
// through the same steps.
class TrackStyleFaultTest : public TrackFaultTest,
                            public ::testing::WithParamInterface<StyledLookupCase> {};

TEST_P(TrackStyleFaultTest, FailingStyleLookupReportsNothingOfTheHighlight) {
  const StyledLookupCase& c = GetParam();
  // The style sets both a text colour (0x11) and a back colour (0x22), so the successful step at
  // the end can show that each was read from it.
  const VTRANNOHILITESTYLE81 s = track_test::style(c.styleId, 0x1 | 0x2, 0x11, 0x22);
  ASSERT_AN_OK(ANAddHiliteStyle(doc_, &s));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_HILITE,
                           hilite(pos(0, 2), pos(0, 5), ANDISPLAY_STYLE | c.styleId, c.annoId)));
  ANNOPOS at = pos(0, 2);
  ANNOTRACK track;
  ASSERT_EQ(2u, AN(ANStartAnnoTrack(doc_, &at, &track)));
  const ANNOTRACK before = track;
  EngineFailCall("DAGetAnno", 1, kHostCode);  // the step's lookup, which the styles share
  EXPECT_EQ(0u, AN(ANTrackAnno(doc_, &at, &track)));
  EXPECT_EQ(1u, EngineFaultsFired());
  EXPECT_EQ(0, std::memcmp(&before, &track, sizeof track));

  // Counting starts anew here so that the failed step is left out. Exactly one lookup then proves
  // that reading the style does not fetch the record a second time.
  EngineResetCallCounts();
  EXPECT_EQ(ANTRACK_HILITE, AN(ANTrackAnno(doc_, &at, &track)));
  EXPECT_EQ(1u, EngineCallCount("DAGetAnno"));
  // Slot 0 is the highlight just inserted, the only entry of the list.
  EXPECT_EQ(0u, track.hilite);
  EXPECT_EQ(1u, track.hasTextColor);
  EXPECT_EQ(0x11u, track.textColor);
  EXPECT_EQ(1u, track.hasBackColor);
  EXPECT_EQ(0x22u, track.backColor);
}

INSTANTIATE_TEST_SUITE_P(Highlights, TrackStyleFaultTest,
                         ::testing::Values(StyledLookupCase{"Styled", 4, 1},
                                           StyledLookupCase{"Built", 0x1002, 0x82000001}),
                         test_names::ByName());

TEST_F(TrackFaultTest, InsertedTextCallsPassTheLookupCodeOn) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "ab")));
  ANNOTEXTTRACK tt;
  ASSERT_AN_OK(ANStartAnnoTextTrack(doc_, &tt));
  ANNOPOS at = pos(0, 4, kIns, 0);
  ANNOPOS next{};
  uint16_t ch = 0;
  // Each fault covers one call, so it is armed again before each of the three. The two
  // inserted-text calls return the engine's code 42 itself, while ANNextPos answers ANERR_NOTFOUND
  // for the same failure.
  EngineFailCall("DAGetAnno", 1, kHostCode);
  EXPECT_EQ(kHostCode, AN(ANGetAnnoText(doc_, &tt, &at, &ch)));
  EngineFailCall("DAGetAnno", 1, kHostCode);
  EXPECT_EQ(kHostCode, AN(ANNextAnnoTextPos(doc_, &at, &next)));
  EngineFailCall("DAGetAnno", 1, kHostCode);
  EXPECT_EQ(ANERR_NOTFOUND, AN(ANNextPos(doc_, &at, &next, 0)));
  EXPECT_EQ(3u, EngineFaultsFired());
  // The track outlives the failures: with no fault armed, the same position is answered normally.
  EXPECT_EQ(5u, AN(ANGetAnnoText(doc_, &tt, &at, &ch)));
  EXPECT_AN_OK(ANEndAnnoTextTrack(doc_, &tt));
}

TEST_F(TrackFaultTest, TextTrackStartFailsCleanlyWhenItsBlockCannotBeLocked) {
  const uint64_t blocks = EngineLiveBlocks();
  ANNOTEXTTRACK tt;
  // Filling the structure with a pattern makes the zero cache handle below meaningful, since the
  // call must have written it.
  std::memset(&tt, 0xAB, sizeof tt);
  EngineFailCall("SYSNativeLock", 1, 1);
  EXPECT_EQ(ANERR_FAILED, AN(ANStartAnnoTextTrack(doc_, &tt)));
  EXPECT_EQ(1u, EngineFaultsFired());
  EXPECT_EQ(0u, tt.cache);
  // The live block count must be back at its value from before the call, so the block allocated
  // for the cache is freed when it cannot be locked.
  EXPECT_EQ(blocks, EngineLiveBlocks());
}

TEST_F(TrackFaultTest, CacheThatCannotBeLockedIsABadHandle) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "ab")));
  ANNOTEXTTRACK tt;
  ASSERT_AN_OK(ANStartAnnoTextTrack(doc_, &tt));
  ANNOPOS at = pos(0, 4, kIns, 1);
  uint16_t ch = 0;
  // The cache is the first thing ANGetAnnoText locks, so failing lock 1 hits its handle and is
  // answered as a bad parameter. The retry with the same track then reads 'b', the character at
  // index 1 of "ab".
  EngineFailCall("SYSNativeLock", 1, 1);
  EXPECT_EQ(ANERR_BADPARAM, AN(ANGetAnnoText(doc_, &tt, &at, &ch)));
  EXPECT_EQ(5u, AN(ANGetAnnoText(doc_, &tt, &at, &ch)));
  EXPECT_EQ('b', ch);
  EXPECT_AN_OK(ANEndAnnoTextTrack(doc_, &tt));
}

TEST_F(TrackFaultTest, GrownCacheThatCannotBeLockedAgainKeepsItsFormerState) {
  const ANNOPOS at = pos(0, 6);
  // Puts six one-character insertions at the same position, text and mark in turn. The cache
  // starts with room for five, so gathering them forces it to grow.
  for (int i = 0; i < 3; ++i) {
    ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(at, "a")));
    ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTMARK, insertMark(at)));
  }
  ANNOTEXTTRACK tt;
  ASSERT_AN_OK(ANStartAnnoTextTrack(doc_, &tt));
  ANNOPOS first = pos(0, 6, kIns, 0);
  uint16_t ch = 0;
  // Locks of the call: cache, record, list, then the grown cache.
  EngineFailCall("SYSNativeLock", 4, 1);
  EXPECT_EQ(ANERR_FAILED, AN(ANGetAnnoText(doc_, &tt, &first, &ch)));
  EXPECT_EQ(1u, EngineFaultsFired());
  {
    // The inner scope releases this lock before the cache is used by the calls below. A capacity
    // of 5 shows that the failed growth was not recorded.
    BlockLock<ANNOTEXTCACHE> cache(tt.cache);
    ASSERT_TRUE(cache);
    EXPECT_EQ(5u, cache->capacity);
  }
  // Index 5 is the last of the six insertions, a mark, and is reachable only once the cache has
  // grown. Index 0 is the first text, so both ends are read from the grown cache.
  ANNOPOS last = pos(0, 6, kIns, 5);
  EXPECT_EQ(6u, AN(ANGetAnnoText(doc_, &tt, &last, &ch)));
  EXPECT_EQ(5u, AN(ANGetAnnoText(doc_, &tt, &first, &ch)));
  EXPECT_AN_OK(ANEndAnnoTextTrack(doc_, &tt));
}

}  // namespace
