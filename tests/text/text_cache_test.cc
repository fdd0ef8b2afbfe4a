// ANStartAnnoTextTrack, ANGetAnnoText and ANEndAnnoTextTrack: reading the
// inserted characters of a place through the per-walk cache, its growth
// and its failures.
#include <gtest/gtest.h>

#include <cstring>

#include "cursor/cursor_list_support.h"
#include "host/block_lock.h"
#include "text/text_track.h"

using anno::ANNOTEXTCACHE;
using anno::BlockLock;
using anno::textCacheSlots;

namespace {

using anno_test::pos;
using track_test::insertEntry;
using track_test::insertMark;
using track_test::insertText;

// Reads inserted characters one index at a time through a text track, whose cache holds the
// insertions of one place in slots. A track is started, read any number of times and ended; a read
// outside the cached range refills the slots and enlarges the block if they run out. Texts take
// one index per character and marks take one index each, counted together in list order. The tests
// compare the returned codes and characters, then look into the locked cache block for its
// capacity and its slot chains, and make allocations fail on purpose.
constexpr uint32_t kIns = ANPOS_INSERTED;
constexpr uint32_t kChar = 5;  // ANGetAnnoText: a text's unit
constexpr uint32_t kMark = 6;  // ANGetAnnoText: a single position

class TextCacheTest : public anno_test::AnnoTest {
 protected:
  void SetUp() override {
    AnnoTest::SetUp();
    doc_ = openText("0123456789abcdef\n");
    ASSERT_AN_OK(ANStartAnnoTextTrack(doc_, &tt_));
  }
  // Ends the track with the same document that started it, before the base class tears down, so
  // each test gives back its cache block.
  void TearDown() override {
    EXPECT_AN_OK(ANEndAnnoTextTrack(doc_, &tt_));
    AnnoTest::TearDown();
  }

  // "<code>:<unit>" of ANGetAnnoText at p.
  std::string read(ANNOPOS p) {
    // The start value is neither zero nor a character the tests use, so a read that reports
    // success without writing ch cannot pass for a mark or a text.
    uint16_t ch = 0xEEEE;
    const uint32_t rc = AN(ANGetAnnoText(doc_, &tt_, &p, &ch));
    // Other codes come back as a bare number; "25" is what the tests expect where a position holds
    // no text.
    if (rc != kChar && rc != kMark) return std::to_string(rc);
    return std::to_string(rc) + ":" +
           (ch == 0 ? std::string("0") : std::string(1, static_cast<char>(ch)));
  }

  // The cache is a handle, so the block is locked for the read and let go when the function
  // returns. The lock must not be held across a read that may reallocate the block.
  uint32_t capacity() {
    BlockLock<ANNOTEXTCACHE> cache(tt_.cache);
    return cache->capacity;
  }

  uint64_t doc_ = 0;
  ANNOTEXTTRACK tt_{};
};

TEST_F(TextCacheTest, NewCacheHasFiveFreeSlotsInOrder) {
  BlockLock<ANNOTEXTCACHE> cache(tt_.cache);
  ASSERT_TRUE(cache);
  EXPECT_EQ(5u, cache->capacity);
  // 0xFFFFFFFF ends a chain of slots; in both head and tail it means that no slot is in use.
  EXPECT_EQ(0xFFFFFFFFu, cache->head);
  EXPECT_EQ(0xFFFFFFFFu, cache->tail);
  EXPECT_EQ(0u, cache->used);
  uint32_t expected = 0;
  // Follows the free chain from slot to slot, which must visit 0, 1, 2, 3, 4 and then stop.
  for (uint32_t s = cache->freeHead; s != 0xFFFFFFFFu; s = textCacheSlots(cache.get())[s].next)
    EXPECT_EQ(expected++, s);
  EXPECT_EQ(5u, expected);
  EXPECT_EQ(0u, tt_.first.itemId);
  EXPECT_EQ(0u, tt_.last.kind);
}

TEST_F(TextCacheTest, TextThenMarkAtOnePlace) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "ab")));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTMARK, insertMark(pos(0, 4))));
  // "ab" takes the indices 0 and 1, the mark takes 2, and 3 lies past the last insertion.
  EXPECT_EQ("5:a", read(pos(0, 4, kIns, 0)));
  EXPECT_EQ("5:b", read(pos(0, 4, kIns, 1)));
  EXPECT_EQ("6:0", read(pos(0, 4, kIns, 2)));
  EXPECT_EQ("25", read(pos(0, 4, kIns, 3)));
}

TEST_F(TextCacheTest, EmptyTextOccupiesNoIndex) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "")));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTMARK, insertMark(pos(0, 4))));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "cd")));
  // The empty text comes first in the list but shifts nothing: the mark is at 0 and "cd" at 1 and
  // 2.
  EXPECT_EQ("6:0", read(pos(0, 4, kIns, 0)));
  EXPECT_EQ("5:c", read(pos(0, 4, kIns, 1)));
  EXPECT_EQ("5:d", read(pos(0, 4, kIns, 2)));
  EXPECT_EQ("25", read(pos(0, 4, kIns, 3)));
}

TEST_F(TextCacheTest, PlainPositionsAndPlacesWithoutInsertionHoldNoText) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "ab")));
  EXPECT_EQ("25", read(pos(0, 4)));            // the place's own character
  EXPECT_EQ("25", read(pos(0, 5, kIns, 0)));   // another place
  EXPECT_EQ("5:a", read(pos(0, 4, kIns, 0)));  // the cache refills
  EXPECT_EQ("25", read(pos(0, 4)));            // within range: still not text
}

TEST_F(TextCacheTest, NoListGivesNotFound) { EXPECT_EQ("25", read(pos(0, 4, kIns, 0))); }

TEST_F(TextCacheTest, PlaceAtItemZeroCoversEveryInsertion) {
  // Item 0, character 0: a range that starts all zero must still grow.
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 0), "ab")));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTMARK, insertMark(pos(0, 0))));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 0), "cd")));
  EXPECT_EQ("5:a", read(pos(0, 0, kIns, 0)));
  EXPECT_EQ(0u, tt_.first.textIndex);
  // One read at index 0 covers the whole place: two characters, a mark and two more make five
  // positions, so the last index is 4.
  EXPECT_EQ(4u, tt_.last.textIndex);
  EXPECT_EQ("5:b", read(pos(0, 0, kIns, 1)));
  EXPECT_EQ("6:0", read(pos(0, 0, kIns, 2)));
  EXPECT_EQ("5:c", read(pos(0, 0, kIns, 3)));
  EXPECT_EQ("5:d", read(pos(0, 0, kIns, 4)));
  EXPECT_EQ("25", read(pos(0, 0, kIns, 5)));
}

// a, mark, b, mark, c, mark, d at one place: seven insertions.
void addSevenInsertions(uint64_t doc, ANNOPOS at) {
  // The marks between the texts take indices of their own, which puts a, b, c and d at 0, 2, 4 and
  // 6. A failed ASSERT here leaves only this helper, and the calling test goes on.
  const char* texts[] = {"a", "b", "c", "d"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_AN_OK(insertEntry(doc, ANTYPE_INSERTTEXT, insertText(at, texts[i])));
    if (i < 3) {
      ASSERT_AN_OK(insertEntry(doc, ANTYPE_INSERTMARK, insertMark(at)));
    }
  }
}

TEST_F(TextCacheTest, SevenInsertionsGrowTheCacheFromFiveToTen) {
  addSevenInsertions(doc_, pos(0, 6));
  // Inserting does not touch the cache; it grows when the first read has to fit seven insertions
  // into five slots.
  EXPECT_EQ(5u, capacity());
  const char* expected[] = {"5:a", "6:0", "5:b", "6:0", "5:c", "6:0", "5:d"};
  for (uint32_t k = 0; k < 7; ++k)
    EXPECT_EQ(expected[k], read(pos(0, 6, kIns, k))) << "index " << k;
  EXPECT_EQ(10u, capacity());
  EXPECT_EQ("25", read(pos(0, 6, kIns, 7)));
}

TEST_F(TextCacheTest, FailedGrowthKeepsTheCacheAndItsSlots) {
  addSevenInsertions(doc_, pos(0, 6));
  const uint64_t before = tt_.cache;
  // Makes the next reallocation fail. The read of index 0 fails with it, although that character
  // needs no growth itself, because a fill takes in the whole place.
  EngineFailRealloc(1);
  EXPECT_EQ("13", read(pos(0, 6, kIns, 0)));
  EXPECT_EQ(1u, EngineFaultsFired());
  // A failed reallocation must leave the old block in use, so the handle and the capacity stay as
  // they were.
  EXPECT_EQ(before, tt_.cache);
  EXPECT_EQ(5u, capacity());
  // The four slots filled before the growth are readable as they are.
  EXPECT_EQ("5:a", read(pos(0, 6, kIns, 0)));
  EXPECT_EQ("6:0", read(pos(0, 6, kIns, 3)));
  // Beyond them the cache refills, and grows now that it can.
  EXPECT_EQ("5:d", read(pos(0, 6, kIns, 6)));
  EXPECT_EQ(10u, capacity());
}

TEST_F(TextCacheTest, RefillReusesTheSlotsOfTheFormerPlace) {
  addSevenInsertions(doc_, pos(0, 6));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 9), "z")));
  // Fills seven slots, then one for the other place, then seven again. If a refill did not give
  // back the former slots, that would need 15 and the capacity could not stay at 10.
  EXPECT_EQ("5:d", read(pos(0, 6, kIns, 6)));
  EXPECT_EQ("5:z", read(pos(0, 9, kIns, 0)));
  EXPECT_EQ("5:a", read(pos(0, 6, kIns, 0)));
  EXPECT_EQ(10u, capacity());  // no growth on the second fill
  BlockLock<ANNOTEXTCACHE> cache(tt_.cache);
  uint32_t free = 0;
  for (uint32_t s = cache->freeHead; s != 0xFFFFFFFFu; s = textCacheSlots(cache.get())[s].next)
    ++free;
  EXPECT_EQ(10u - 7u, free);
}

TEST_F(TextCacheTest, SuppressedAnnotationsHoldNoText) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 4), "ab")));
  // The list itself is kept: once suppression is lifted, the same track finds the text without a
  // new insertion.
  EXPECT_AN_OK(ANSuppressAnnos(doc_, 1));
  EXPECT_EQ("25", read(pos(0, 4, kIns, 0)));
  EXPECT_AN_OK(ANSuppressAnnos(doc_, 0));
  EXPECT_EQ("5:a", read(pos(0, 4, kIns, 0)));
}

TEST_F(TextCacheTest, BadArgumentsAndDocumentWithoutRecord) {
  ANNOPOS p = pos(0, 4, kIns, 0);
  uint16_t ch = 0;
  EXPECT_EQ(ANERR_BADPARAM, AN(ANGetAnnoText(0, &tt_, &p, &ch)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANGetAnnoText(doc_, nullptr, &p, &ch)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANGetAnnoText(doc_, &tt_, nullptr, &ch)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANGetAnnoText(doc_, &tt_, &p, nullptr)));
  // A zeroed track has no cache block, so it is refused like a missing argument instead of being
  // started on the fly.
  ANNOTEXTTRACK none{};
  EXPECT_EQ(ANERR_BADPARAM, AN(ANGetAnnoText(doc_, &none, &p, &ch)));
  const uint64_t raw = openRawText("plain\n");
  // The arguments are all present here; it is the document without a record that fails, hence
  // another code.
  EXPECT_EQ(ANERR_FAILED, AN(ANGetAnnoText(raw, &tt_, &p, &ch)));
}

class TextTrackLifeTest : public anno_test::AnnoTest {};

TEST_F(TextTrackLifeTest, StartFailureLeavesTheRecordZeroed) {
  ANNOTEXTTRACK tt;
  // The filler makes sure that the zeros compared below were written by the failed start and were
  // not there before.
  std::memset(&tt, 0xAB, sizeof tt);
  const uint64_t blocks = EngineLiveBlocks();
  EngineFailAlloc(1);
  EXPECT_EQ(ANERR_ALLOCFAILED, AN(ANStartAnnoTextTrack(0, &tt)));
  EXPECT_EQ(1u, EngineFaultsFired());
  const ANNOTEXTTRACK zero{};
  EXPECT_EQ(0, std::memcmp(&zero, &tt, sizeof tt));
  // The count of live blocks must be back where it was, so a failed start leaves nothing
  // allocated.
  EXPECT_EQ(blocks, EngineLiveBlocks());
  EXPECT_AN_OK(ANEndAnnoTextTrack(0, &tt));  // nothing to free
}

TEST_F(TextTrackLifeTest, EndFreesTheBlockAndZeroesTheRecord) {
  const uint64_t blocks = EngineLiveBlocks();
  ANNOTEXTTRACK tt;
  // Starting and ending accept document 0, which ANGetAnnoText refuses.
  ASSERT_AN_OK(ANStartAnnoTextTrack(0, &tt));
  EXPECT_NE(0u, tt.cache);
  // A started track owns exactly one engine block, and the matching end has to free it and clear
  // the handle.
  EXPECT_EQ(blocks + 1, EngineLiveBlocks());
  EXPECT_AN_OK(ANEndAnnoTextTrack(0, &tt));
  EXPECT_EQ(blocks, EngineLiveBlocks());
  EXPECT_EQ(0u, tt.cache);
  EXPECT_EQ(ANERR_BADPARAM, AN(ANStartAnnoTextTrack(0, nullptr)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANEndAnnoTextTrack(0, nullptr)));
}

}  // namespace
