// ANNextPos: stepping through inserted-text runs and chunker positions,
// whichever comes first.
#include <gtest/gtest.h>

#include <string>

#include "cursor/cursor_list_support.h"

namespace {

using anno_test::pos;
using track_test::insertEntry;
using track_test::insertText;

// An object has no characters of its own, so its place is given with this charId; show() prints it
// as "*".
constexpr uint32_t kAll = ANPOS_NONE;
constexpr uint32_t kIns = ANPOS_INSERTED;

// "0:1+0" is the first character of the text inserted before character 1 of item 0, and "0:1" is
// that character itself.
std::string show(const ANNOPOS& p) {
  std::string out = std::to_string(p.itemId) + ":" +
                    (p.charId == kAll ? std::string("*") : std::to_string(p.charId));
  if (p.kind == kIns) out += "+" + std::to_string(p.textIndex);
  return out;
}

class NextPosTest : public anno_test::AnnoTest {
 protected:
  void SetUp() override {
    AnnoTest::SetUp();
    // Item 0 "abc" (chars 0-2), item 1 an object, item 2 "de" (chars 4-5).
    doc_ = openFixture(R"({"items":["abc", {"object":"o"}, "de"]})");
  }
  // Gives the position reached or "rc N". The end of the document is "rc 25".
  std::string next(ANNOPOS from, uint32_t flags = 0) {
    ANNOPOS out{};
    const uint32_t rc = AN(ANNextPos(doc_, &from, &out, flags));
    return rc == ANERR_OK ? show(out) : "rc " + std::to_string(rc);
  }
  uint64_t doc_ = 0;
};

TEST_F(NextPosTest, WithoutInsertionsFollowsTheChunker) {
  EXPECT_EQ("0:1", next(pos(0, 0)));
  // The object uses up character number 3, which is why "de" starts at 4.
  EXPECT_EQ("1:*", next(pos(0, 2)));
  EXPECT_EQ("2:4", next(pos(1, kAll)));
  EXPECT_EQ("rc 25", next(pos(2, 5)));
}

TEST_F(NextPosTest, InsertedRunComesBeforeItsPlace) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(0, 1), "xy")));
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(1, kAll), "z")));
  const char* walk[] = {"0:0", "0:1+0", "0:1+1", "0:1", "0:2", "1:*+0", "1:*", "2:4", "2:5"};
  // Each result is the next call's input. The position alone carries the place within a run,
  // through kind and textIndex; no cursor is passed.
  ANNOPOS p = pos(0, 0);
  for (size_t i = 1; i < sizeof walk / sizeof walk[0]; ++i) {
    ANNOPOS q{};
    ASSERT_AN_OK(ANNextPos(doc_, &p, &q, 0)) << "after " << walk[i - 1];
    EXPECT_EQ(walk[i], show(q));
    p = q;
  }
  EXPECT_EQ("rc 25", next(p));
}

TEST_F(NextPosTest, FarInsertionDoesNotHideTheNextCharacter) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(2, 5), "w")));
  // Both a chunker step (0:1) and an inserted run (2:5+0) lie ahead, and the nearer one must be
  // returned.
  EXPECT_EQ("0:1", next(pos(0, 0)));
  EXPECT_EQ("2:5+0", next(pos(2, 4)));
  EXPECT_EQ("2:5", next(pos(2, 5, kIns, 0)));
  EXPECT_EQ("rc 25", next(pos(2, 5)));
}

TEST_F(NextPosTest, FlagsReachTheChunker) {
  const uint64_t second = openFixture(R"({"items":[{"text":"abc","second":100}, "d"]})");
  for (uint32_t flags : {0u, 0x800000u}) {
    // The second numbering of "abc" starts at 100, so 0 and 100 each name a first character, but
    // in different numberings. Some pairs of start and flags therefore cannot step on, and the
    // chunker's own answer decides what to expect.
    for (ANNOPOS from : {pos(0, 0), pos(0, 100), pos(0, kAll)}) {
      ANNOPOS viaNextPos{};
      ANNOPOS viaChunker{};
      const uint32_t a = AN(ANNextPos(second, &from, &viaNextPos, flags));
      const uint32_t b = AN(ANNextChunkerPos(second, &from, &viaChunker, flags));
      // A character the stepped numbering does not have ends the walk
      // with an error, and so does a step back (the chunker starts the
      // main numbering again from the second's first id); the end of the
      // document is 25.
      const bool back = b == ANERR_OK && ANCompPos(&viaChunker, &from) <= 0;
      // A step back must become ANERR_FAILED, success and ANERR_FAILED pass through unchanged, and
      // any other chunker result must come out as ANERR_NOTFOUND.
      EXPECT_EQ(back ? ANERR_FAILED : b == ANERR_OK || b == ANERR_FAILED ? b : ANERR_NOTFOUND, a);
      if (a == ANERR_OK) {
        EXPECT_EQ(show(viaChunker), show(viaNextPos)) << flags;
      }
    }
  }
  ANNOPOS from = pos(0, kAll);
  ANNOPOS plain{}, main{};
  ASSERT_AN_OK(ANNextPos(second, &from, &plain, 0));
  ASSERT_AN_OK(ANNextPos(second, &from, &main, 0x800000));
  EXPECT_NE(show(plain), show(main));  // second numbering vs main numbering
}

TEST_F(NextPosTest, BadArgumentsAndDocumentsWithoutRecord) {
  ANNOPOS p = pos(0, 0);
  ANNOPOS q{};
  EXPECT_EQ(ANERR_BADPARAM, AN(ANNextPos(doc_, nullptr, &q, 0)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANNextPos(doc_, &p, nullptr, 0)));
  // No document and a document without a record both give the code that also marks the end of a
  // walk, so a caller cannot tell these cases apart by the result.
  EXPECT_EQ(ANERR_NOTFOUND, AN(ANNextPos(0, &p, &q, 0)));
  const uint64_t raw = openRawText("plain\n");
  EXPECT_EQ(ANERR_NOTFOUND, AN(ANNextPos(raw, &p, &q, 0)));
}

TEST_F(NextPosTest, ChunkerFailureEndsTheWalk) {
  ASSERT_AN_OK(insertEntry(doc_, ANTYPE_INSERTTEXT, insertText(pos(2, 5), "w")));
  EngineFailCall("CHGetChangeItem", 1, 18);
  // The chunker's error 18 comes out as the ordinary end, 25. The insertion still ahead at 2:5 is
  // not offered in its place, since that would skip the characters between.
  EXPECT_EQ("rc 25", next(pos(0, 0)));
  EXPECT_EQ(1u, EngineFaultsFired());
}

}  // namespace
