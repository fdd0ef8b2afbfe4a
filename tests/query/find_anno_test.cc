// ANFindAnno: the six search kinds with the equality and bit modes, the
// eligibility rules of kinds 3 and 4, the output for insertions, and the
// refused calls.
#include <gtest/gtest.h>

#include "add/add_test_support.h"

namespace anno_test {
namespace {

// Searches documents with known highlights by kind, key and position, and checks which entry is
// found or which error is returned. query() fills the request, ANFindAnno writes its result into
// the same structure, and found() reduces that to one number for the table of cases. The mode
// combines a search kind in the low digits with one of the two match bits below; with neither bit
// set, nothing matches. Later tests cover entries whose end has no character, inserted text and
// refused calls.
constexpr uint32_t kBits = 0x1000;
constexpr uint32_t kEqual = 0x2000;
// Shares its top bits with ids 0x82000001 and 0x82000005 but not with 7, so a bit search picks B
// and D while equality with 7 picks A and C. Cast to the signed key it is negative.
constexpr uint32_t kBuilt = 0x82000000u;

ANNOFIND query(uint32_t mode, int32_t key, ANNOPOS at = pos(0, 0)) {
  ANNOFIND f{};
  // The call checks this field and refuses a smaller size, so it has to be set before every
  // search.
  f.size = sizeof f;
  f.mode = mode;
  f.key = key;
  f.pos = at;
  return f;
}

class FindAnnoTest : public AnnoTest {
 protected:
  // One text item of 27 positions with four highlights:
  // A id 7 [2,5), B id 0x82000001 [4,8), C id 7 [10,12), D id 0x82000005 [15,20).
  uint64_t openFour() {
    // Ids 7 and the 0x82 group alternate along the text, so each key has two candidates and the
    // direction of the search decides: forward from the head gives 2 for id 7, backward from the
    // tail gives 10.
    const uint64_t doc = openText("abcdefghijklmnopqrstuvwxyz\n");
    add(doc, 7, pos(0, 2), pos(0, 5));
    add(doc, kBuilt | 1, pos(0, 4), pos(0, 8));
    add(doc, 7, pos(0, 10), pos(0, 12));
    add(doc, kBuilt | 5, pos(0, 15), pos(0, 20));
    return doc;
  }
  void add(uint64_t doc, uint32_t id, ANNOPOS start, ANNOPOS end, uint32_t flags = 0,
           uint64_t userData = 0) {
    ANNOLISTRECORD h = hilite(id, start, end);
    h.flags = flags;
    h.userData = userData;
    ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_HILITE, &h));
  }
  // The found start's character id, or -1 with the code when not found.
  long found(uint64_t doc, ANNOFIND f, uint32_t flags = 0) {
    // The request is a by-value copy, so the caller's own is left unchanged. Errors are returned
    // negated, so they cannot be taken for a start, which is never negative in these tests.
    const uint32_t code = AN(ANFindAnno(doc, flags, &f));
    if (code != ANERR_OK) return -static_cast<long>(code);
    return f.start.charId;
  }
};

// One row of the search table, run against the document of openFour(). The name becomes part of
// the test name, so it must be unique and may hold only letters, digits and underscores.
struct KindCase {
  const char* name;
  uint32_t mode;
  int32_t key;
  // The rows for kinds 1 and 2 leave this at 0, because those kinds start from the ends of the
  // list.
  uint32_t at;     // search position's character id
  long startChar;  // expected start of the found entry, or -code
};

// Takes the parameter interface alone. TestWithParam would bring in a second ::testing::Test base
// beside the one from the fixture.
class FindKindTest : public FindAnnoTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(FindKindTest, FindsTheDocumentedEntry) {
  const uint64_t doc = openFour();
  const KindCase& c = GetParam();
  EXPECT_EQ(c.startChar, found(doc, query(c.mode, c.key, pos(0, c.at))));
}

const long kNotFound = -static_cast<long>(ANERR_NOTFOUND);

// The rows fix the borders. Kind 3 at 12 accepts C, which ends there, but at 11 falls back to A.
// Kind 4 wants a start after the position, so at 10 it does not take C, while kind 5 at 2 takes A,
// which starts there. Kind 6 counts both ends as inside: A is found at 2 and at 5, but nothing
// with id 7 is found at 9 or 13. At 4, A and B overlap and the key decides.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FindKindTest,
    ::testing::Values(
        KindCase{"Kind1EqualFirstInPositionOrder", kEqual | 1, 7, 0, 2},
        KindCase{"Kind1BitsFindsBuiltGroup", kBits | 1, static_cast<int32_t>(kBuilt), 0, 4},
        KindCase{"Kind2EqualFromTheTail", kEqual | 2, 7, 0, 10},
        KindCase{"Kind2BitsFromTheTail", kBits | 2, static_cast<int32_t>(kBuilt), 0, 15},
        KindCase{"NoMatchModeMatchesNothing", 1, 7, 0, kNotFound},
        KindCase{"KindZeroIsNotFound", kEqual | 0, 7, 0, kNotFound},
        KindCase{"KindSevenIsNotFound", kEqual | 7, 7, 0, kNotFound},
        KindCase{"Kind3EndingAtPos", kEqual | 3, 7, 12, 10},
        KindCase{"Kind3PassesEntriesEndingAfterPos", kEqual | 3, 7, 11, 2},
        KindCase{"Kind3BitsBackwardsFromEligible", kBits | 3, static_cast<int32_t>(kBuilt), 11, 4},
        KindCase{"Kind4FirstStartingAfterPos", kEqual | 4, 7, 4, 10},
        KindCase{"Kind4NoMatchAfterIt", kEqual | 4, 7, 10, kNotFound},
        KindCase{"Kind5FromFirstStartingAtPos", kEqual | 5, 7, 3, 10},
        KindCase{"Kind5StartEqualToPos", kEqual | 5, 7, 2, 2},
        KindCase{"Kind6AtTheStart", kEqual | 6, 7, 2, 2},
        KindCase{"Kind6AtTheEnd", kEqual | 6, 7, 5, 2},
        KindCase{"Kind6BitsInsideOverlap", kBits | 6, static_cast<int32_t>(kBuilt), 4, 4},
        KindCase{"Kind6BetweenEntries", kEqual | 6, 7, 9, kNotFound},
        KindCase{"Kind6EndsAtFirstEntryAfterPos", kEqual | 6, 7, 13, kNotFound}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FindAnnoTest, FoundEntryFillsIdRangeAndUserData) {
  const uint64_t doc = openText("abcdefghij\n");
  add(doc, 42, pos(0, 3), pos(0, 6), 0, 0x1234);
  ANNOFIND f = query(kEqual | 1, 42);
  ASSERT_AN_OK(ANFindAnno(doc, 0, &f));
  // The request names the id in key; annoId, the range and the user data are results written by
  // the call.
  EXPECT_EQ(42u, f.annoId);
  EXPECT_TRUE(samePos(pos(0, 3), f.start));
  EXPECT_TRUE(samePos(pos(0, 6), f.end));
  EXPECT_EQ(0x1234u, f.userData);
}

TEST_F(FindAnnoTest, Kind4WithFlag1AlsoPassesEntriesUpToTheInputEnd) {
  const uint64_t doc = openFour();
  ANNOFIND f = query(kEqual | 4, 7, pos(0, 4));
  // With flag 1 this field is input as well. C starts after 4 but lies before the limit of 12, so
  // it is passed over and no other entry has id 7.
  f.end = pos(0, 12);
  EXPECT_EQ(ANERR_NOTFOUND, AN(ANFindAnno(doc, 0x1, &f)));
  // B starts exactly at 4 and is therefore not after the position, and C lacks the key bits, which
  // leaves D at 15.
  f = query(kBits | 4, static_cast<int32_t>(kBuilt), pos(0, 4));
  f.end = pos(0, 12);
  ASSERT_AN_OK(ANFindAnno(doc, 0x1, &f));
  EXPECT_TRUE(samePos(pos(0, 15), f.start));
  // Without the flag the input end is not looked at.
  f = query(kEqual | 4, 7, pos(0, 4));
  f.end = pos(0, 12);
  ASSERT_AN_OK(ANFindAnno(doc, 0, &f));
  EXPECT_TRUE(samePos(pos(0, 10), f.start));
}

// Item 0 "abcdefghij" (0-9), 1 an object, 2 "klmnopqrst" (11-20). X ends on
// the object item as a whole, Y lies in the last text.
class FindEligibilityTest : public FindAnnoTest {
 protected:
  // X starts at character 2 of the first item and ends on the object with no character id; flags
  // and end kind vary by test. Y is an ordinary range with the same id, so a search that passes
  // over X going forward has something to find.
  uint64_t openXY(uint32_t xFlags, uint32_t xEndKind = 0) {
    const uint64_t doc = openFixture(R"({"items":["abcdefghij",{"object":"o"},"klmnopqrst"]})");
    add(doc, 7, pos(0, 2), pos(1, ANPOS_NONE, xEndKind), xFlags);
    add(doc, 7, pos(2, 12), pos(2, 15));
    return doc;
  }
};

TEST_F(FindEligibilityTest, Kind4PassesOverAnEndWithoutCharacter) {
  const uint64_t doc = openXY(0);
  // X starts after the position and has the right id, yet Y at 12 is the result, because the end
  // of X has no character to compare.
  EXPECT_EQ(12, found(doc, query(kEqual | 4, 7, pos(0, 0))));
}

TEST_F(FindEligibilityTest, Kind4TakesItWithFlag10000) {
  const uint64_t doc = openXY(0x10000);
  // The flag belongs to the stored entry, not to the search call, whose flags stay 0.
  EXPECT_EQ(2, found(doc, query(kEqual | 4, 7, pos(0, 0))));
}

TEST_F(FindEligibilityTest, Kind4WithKeyZeroTakesTheFirstEntryReached) {
  const uint64_t doc = openXY(0);
  // A zero key in bit mode accepts any id, and the end without a character no longer rules X out.
  EXPECT_EQ(2, found(doc, query(kBits | 4, 0, pos(0, 0))));
}

TEST_F(FindEligibilityTest, Kind3PassesOverAnEndWithoutCharacter) {
  const uint64_t doc = openXY(0);
  // Y ends at 15, after the position, and X is passed over for its end, so nothing is left.
  EXPECT_EQ(kNotFound, found(doc, query(kEqual | 3, 7, pos(2, 12))));
}

TEST_F(FindEligibilityTest, Kind3TakesItWithFlag10000OrAnEndKindOfAllOnes) {
  // Either property is enough to make X eligible: the flag with a normal end kind, or the special
  // end kind without the flag.
  EXPECT_EQ(2, found(openXY(0x10000), query(kEqual | 3, 7, pos(2, 12))));
  EXPECT_EQ(2, found(openXY(0, ANPOS_NONE), query(kEqual | 3, 7, pos(2, 12))));
}

// With key <= 0, kind 3 passes over an entry whose end carries, in its
// last two words, the search position's item and character.
TEST_F(FindAnnoTest, Kind3WithKeyZeroPassesOverTheEntryNamingThePosition) {
  const uint64_t doc = openText("abcdefghijklmnopqrstuvwxyz\n");
  add(doc, 1, pos(0, 2), pos(0, 5));
  // The last two words of this end are 0 and 12, the same as the item and character searched for,
  // so the entry is skipped and the search goes back to the one at 2. In the second document the
  // last word is 11, and the entry at 8 is taken.
  add(doc, 2, pos(0, 8), pos(0, 12, 0, 12));
  EXPECT_EQ(2, found(doc, query(kBits | 3, 0, pos(0, 12))));
  const uint64_t other = openText("abcdefghijklmnopqrstuvwxyz\n");
  add(other, 1, pos(0, 2), pos(0, 5));
  add(other, 2, pos(0, 8), pos(0, 12, 0, 11));
  EXPECT_EQ(8, found(other, query(kBits | 3, 0, pos(0, 12))));
}

TEST_F(FindAnnoTest, InsertedTextIsReportedFromItsFirstInsertedCharacter) {
  const uint64_t doc = openText("abcdefghij\n");
  const std::u16string text = u16("xyz");
  const ANNOINSERTTEXT48 ins = insertText(9, pos(0, 4), w(text));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_INSERTTEXT, &ins));
  ANNOFIND f = query(kEqual | 1, 9);
  ASSERT_AN_OK(ANFindAnno(doc, 0, &f));
  // The start points at the first inserted character, index 0 of the insertion, while the end is
  // the plain position in the document where the text was inserted.
  EXPECT_TRUE(samePos(pos(0, 4, ANPOS_INSERTED, 0), f.start)) << posText(f.start);
  EXPECT_TRUE(samePos(pos(0, 4), f.end)) << posText(f.end);
}

TEST_F(FindAnnoTest, EachInsertionAtAPlaceIsReportedAtItsOwnCharacters) {
  const uint64_t doc = openText("abcdefghij\n");
  const std::u16string text = u16("xyz");
  const ANNOINSERTTEXT48 ins = insertText(9, pos(0, 4), w(text));
  const ANNOPOSITION32 mark = position32(8, pos(0, 4));
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_INSERTTEXT, &ins));
  // Two insertions share one position, so the position alone cannot tell them apart; each result
  // must lead to its own characters.
  ASSERT_AN_OK(ANAddAnno(doc, ANTYPE_INSERTMARK, &mark));
  ANNOTEXTTRACK tt{};
  ASSERT_AN_OK(ANStartAnnoTextTrack(doc, &tt));
  ANNOFIND f = query(kEqual | 1, 9);
  ASSERT_AN_OK(ANFindAnno(doc, 0, &f));
  EXPECT_EQ(ANPOS_INSERTED, f.start.kind);
  EXPECT_TRUE(samePos(pos(0, 4), f.end));
  uint16_t ch = 0;
  // Reading at the reported start gives the first letter of "xyz". The return value differs
  // between inserted text, 5, and the mark below, 6, which proves that each search led to a
  // different insertion.
  EXPECT_EQ(5u, AN(ANGetAnnoText(doc, &tt, &f.start, &ch)));
  EXPECT_EQ(u'x', ch);
  f = query(kEqual | 1, 8);
  ASSERT_AN_OK(ANFindAnno(doc, 0, &f));
  EXPECT_EQ(ANPOS_INSERTED, f.start.kind);
  EXPECT_EQ(6u, AN(ANGetAnnoText(doc, &tt, &f.start, &ch)));
  EXPECT_AN_OK(ANEndAnnoTextTrack(doc, &tt));
}

TEST_F(FindAnnoTest, RefusedCalls) {
  const uint64_t doc = openFour();
  ANNOFIND f = query(kEqual | 1, 7);
  // One byte less than the 72 accepted below, so the size check is tested right at its limit.
  f.size = 71;
  EXPECT_EQ(ANERR_BADPARAM, AN(ANFindAnno(doc, 0, &f)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANFindAnno(doc, 0, nullptr)));
  // Restored so that the next refusals come from the document argument and not from the size.
  f.size = 72;
  EXPECT_EQ(ANERR_BADPARAM, AN(ANFindAnno(0, 0, &f)));
  // A raw document and an annotated one without entries are told apart: the first fails, the
  // second merely finds nothing.
  const uint64_t raw = openRawText("abc\n");
  EXPECT_EQ(ANERR_FAILED, AN(ANFindAnno(raw, 0, &f)));
  const uint64_t empty = openText("abc\n");
  EXPECT_EQ(ANERR_NOTFOUND, AN(ANFindAnno(empty, 0, &f)));
}

TEST_F(FindAnnoTest, SuppressionIsNotLookedAt) {
  const uint64_t doc = openFour();
  // Suppression hides list entries from ANGetAnno, but a search still finds them.
  ASSERT_AN_OK(ANSuppressAnnos(doc, 1));
  EXPECT_EQ(2, found(doc, query(kEqual | 1, 7)));
}

}  // namespace
}  // namespace anno_test
