// The list stays consistent (checkDocList) where the text inserted at an
// item as a whole meets the text inserted at the item's first character,
// also through copies; an inserted-text position the place does not have
// is refused.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "cursor/cursor_list_support.h"

using anno::checkDocList;

namespace {

using anno_test::pos;
constexpr uint32_t kAll = ANPOS_NONE;
constexpr uint32_t kIns = ANPOS_INSERTED;

class ListInvariantTest : public anno_test::AnnoTest {
 protected:
  const std::u16string text_ = anno_test::u16("ab");

  // One annotation of `type` at `at` (ranges end at `end`); ANAddAnno's code.
  uint32_t add(uint64_t doc, uint16_t type, ANNOPOS at, ANNOPOS end = pos(0, 3)) {
    switch (type) {
      case ANTYPE_INSERTTEXT: {
        ANNOINSERTTEXT48 r{48, 5, at, 0, reinterpret_cast<const uint16_t*>(text_.c_str()), 0};
        return AN(ANAddAnno(doc, type, &r));
      }
      case ANTYPE_HILITE: {
        ANNOLISTRECORD r{};
        r.size = 80;
        r.annoId = 1;
        r.start = at;
        r.end = end;
        return AN(ANAddAnno(doc, type, &r));
      }
      case ANTYPE_SPAN: {
        ANNOSPAN48 r{48, 3, at, end, 0};
        return AN(ANAddAnno(doc, type, &r));
      }
      case ANTYPE_POINTVALUE:
      case ANTYPE_POINTVALUE2: {
        ANNOPOINTVALUE64 r{};
        r.size = 64;
        r.annoId = 2;
        r.start = at;
        return AN(ANAddAnno(doc, type, &r));
      }
      default: {
        ANNOPOSITION32 r{32, 6, at, 0};
        return AN(ANAddAnno(doc, type, &r));
      }
    }
  }
};

TEST_F(ListInvariantTest, PositionsOrderAsAWalkVisitsThem) {
  // In walk order: inserted text at the item as a whole, the item as a
  // whole, inserted text at character 0, character 0.
  const ANNOPOS order[] = {pos(0, kAll, kIns, 0), pos(0, kAll, kIns, 1),
                           pos(0, kAll),          pos(0, 0, kIns, 0),
                           pos(0, 0, kIns, 1),    pos(0, 0),
                           pos(0, 1, kIns, 0),    pos(0, 1)};
  const size_t n = sizeof order / sizeof order[0];
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      SCOPED_TRACE(testing::Message() << i << " against " << j);
      EXPECT_EQ(i < j ? -1 : i > j ? 1 : 0, ANCompPos(&order[i], &order[j]));
    }
  }
}

TEST_F(ListInvariantTest, AHighlightInInsertedTextThatIsNotThereIsRefused) {
  const uint64_t doc = openText("Hello world\n");
  EXPECT_EQ(ANERR_NOTFOUND, add(doc, ANTYPE_HILITE, pos(0, 3, kIns, 4), pos(0, 6)));
  EXPECT_AN_OK(add(doc, ANTYPE_INSERTTEXT, pos(0, 3)));
  EXPECT_EQ("", checkDocList(doc));
  EXPECT_AN_OK(add(doc, ANTYPE_HILITE, pos(0, 3, kIns, 1), pos(0, 6)));
  EXPECT_AN_OK(add(doc, ANTYPE_INSERTMARK, pos(0, 3)));
  EXPECT_EQ("", checkDocList(doc));
}

TEST_F(ListInvariantTest, APointSpanOnTheItemAsAWholeOutlivesAMarkAtItsFirstCharacter) {
  const uint64_t doc = openText("Hello world\n");
  ASSERT_AN_OK(add(doc, ANTYPE_POINTSPAN, pos(0, kAll)));
  ASSERT_AN_OK(add(doc, ANTYPE_INSERTMARK, pos(0, 0)));
  EXPECT_EQ("", checkDocList(doc));
  // The walk reports the point span at the item as a whole and its end.
  ANNOTRACK track;
  ANNOPOS p = pos(0, kAll);
  ASSERT_EQ(2u, AN(ANStartAnnoTrack(doc, &p, &track)));
  std::string seen;
  for (int i = 0; i < 4; ++i) {
    const uint32_t flags = AN(ANTrackAnno(doc, &p, &track));
    if ((flags & ANTRACK_POINTSPAN) != 0) seen += track.pointSpanPending ? "start " : "end ";
    ANNOPOS next{};
    ASSERT_AN_OK(ANNextPos(doc, &p, &next, 0));
    p = next;
  }
  EXPECT_EQ("start end ", seen);
}

// Insertions at the item as a whole and at its first character, copied
// into the same document and into another.
TEST_F(ListInvariantTest, CopiesKeepOnePlainInsertionPerPlace) {
  struct Add {
    uint16_t type;
    ANNOPOS at;
  };
  const std::vector<std::vector<Add>> cases = {
      {{ANTYPE_POINTSPAN, pos(0, kAll)},
       {ANTYPE_INSERTMARK, pos(0, kAll)},
       {ANTYPE_POINTSPAN, pos(0, 0, kIns, 0)}},
      {{ANTYPE_INSERTMARK, pos(0, kAll)},
       {ANTYPE_INSERTMARK, pos(0, 0)},
       {ANTYPE_INSERTMARK, pos(0, kAll, kIns, 0)},
       {ANTYPE_INSERTMARK, pos(0, 0, kIns, 0)}},
      {{ANTYPE_INSERTTEXT, pos(0, 0)},
       {ANTYPE_HILITE, pos(0, kAll)},
       {ANTYPE_INSERTTEXT, pos(0, kAll)},
       {ANTYPE_INSERTMARK, pos(0, 0, kIns, 1)}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(testing::Message() << "case " << c);
    const uint64_t src = openText("abc\n"), dst = openText("abc\n");
    for (const Add& a : cases[c]) ASSERT_AN_OK(add(src, a.type, a.at));
    ASSERT_EQ("", checkDocList(src));
    EXPECT_AN_OK(add(dst, ANTYPE_INSERTMARK, pos(0, kAll)));
    EXPECT_AN_OK(ANCopyAnnos(dst, src));
    EXPECT_EQ("", checkDocList(dst));
    EXPECT_AN_OK(ANCopyAnnos(src, src));
    EXPECT_EQ("", checkDocList(src));
  }
}

// Random adds at valid positions of the first item (the item as a whole,
// its characters and their inserted text), then copies.
TEST_F(ListInvariantTest, RandomAddsAndCopiesAtTheFirstItem) {
  std::mt19937 rng(20261224);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  auto at = [&]() {
    const uint32_t ch = pick(5) == 0 ? kAll : pick(4);
    return pick(3) == 0 ? pos(0, ch, kIns, pick(3)) : pos(0, ch);
  };
  for (int round = 0; round < 2000; ++round) {
    const uint64_t a = openText("abc\n"), b = openText("abc\n");
    std::string log;
    for (int k = 0; k < 12; ++k) {
      const uint64_t d = pick(2) != 0 ? a : b;
      const uint16_t type = static_cast<uint16_t>(1 + pick(7));
      ANNOPOS start = at(), end = at();
      if (ANCompPos(&end, &start) < 0) std::swap(start, end);
      const uint32_t rc = add(d, type, start, end);
      log += std::to_string(type) + " at " + std::to_string(start.charId) + "," +
             std::to_string(start.kind) + "," + std::to_string(start.textIndex) + ": " +
             std::to_string(rc) + "\n";
      ASSERT_EQ("", checkDocList(d)) << log;
    }
    ASSERT_AN_OK(ANCopyAnnos(b, a));
    ASSERT_EQ("", checkDocList(b)) << log;
    ASSERT_AN_OK(ANCopyAnnos(a, a));
    ASSERT_EQ("", checkDocList(a)) << log;
    ASSERT_AN_OK(ANDeInit(a));
    ASSERT_AN_OK(ANDeInit(b));
  }
}

}  // namespace
