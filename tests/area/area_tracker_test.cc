// Walking area annotations with ANStartAreaAnnoTrack / ANNextAreaAnno /
// ANEndAreaAnnoTrack in the three modes, and ANCompAreaPos.
#include <gtest/gtest.h>

#include <vector>

#include "area/area_anno_list.h"
#include "document/anno_doc.h"
#include "util/testutil.h"

using anno::DocRecord;

namespace {

using anno_test::AnnoTest;

struct Rect {
  uint32_t page, left, top, width, height;
};

class AreaTrackerTest : public AnnoTest {
 protected:
  void SetUp() override {
    AnnoTest::SetUp();
    doc_ = openText("Hello world\n");
  }

  // Appends an area record straight to the document's area list.
  void addArea(uint32_t annoId, Rect r) { addRecord(makeRecord(annoId, r)); }
  void addRecord(VTRANNOTYPES* rec) {
    DocRecord record(doc_);
    ASSERT_TRUE(record.ok());
    ASSERT_NE(nullptr, record->areaList);
    record->areaList->addAnno(rec);
  }
  static VTRANNOTYPES* makeRecord(uint32_t annoId, Rect r) {
    VTRANNOTYPES* rec = new VTRANNOTYPES();
    rec->area.size = sizeof(VTRANNOTYPES);
    rec->area.annoId = annoId;
    rec->area.areaType = ANTYPE_AREAHILITE;
    rec->area.page = r.page;
    rec->area.left = r.left;
    rec->area.top = r.top;
    rec->area.width = r.width;
    rec->area.height = r.height;
    return rec;
  }

  // The ids a walk with `query` and `mode` returns, in order.
  std::vector<uint32_t> walk(Rect q, uint32_t mode) {
    ANNOAREAQUERY query = {};
    query.page = q.page;
    query.left = q.left;
    query.top = q.top;
    query.width = q.width;
    query.height = q.height;
    AreaAnnoTracker* t = AN(ANStartAreaAnnoTrack(doc_, &query, mode));
    EXPECT_NE(nullptr, t);
    std::vector<uint32_t> out;
    if (t == nullptr) return out;
    while (const VTRANNOTYPES* rec = AN(ANNextAreaAnno(doc_, t))) out.push_back(rec->area.annoId);
    EXPECT_EQ(nullptr, AN(ANNextAreaAnno(doc_, t))) << "the end stays the end";
    EXPECT_AN_OK(ANEndAreaAnnoTrack(doc_, t));
    return out;
  }

  uint64_t doc_ = 0;
};

const Rect kQuery = {1, 0, 0, 100, 100};

TEST_F(AreaTrackerTest, EmptyListGivesNothing) {
  EXPECT_TRUE(walk(kQuery, 0).empty());
  EXPECT_TRUE(walk(kQuery, 1).empty());
}

TEST_F(AreaTrackerTest, OtherModesReturnEveryRecordInAddingOrder) {
  for (uint32_t i = 1; i <= 5; ++i) addArea(i, {i, 1000 * i, 1000, 1, 1});
  for (uint32_t mode : {0u, 3u, 0xFFFFFFFFu})
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 4, 5}), walk(kQuery, mode)) << "mode " << mode;
}

TEST_F(AreaTrackerTest, Mode1KeepsRecordsInsideTheQuery) {
  addArea(1, {1, 10, 10, 20, 20});  // inside
  addArea(2, {1, 90, 90, 20, 20});  // reaches past the right and bottom edges
  addArea(3, {1, 0, 0, 100, 100});  // the query itself
  addArea(4, {1, 50, 0, 10, 101});  // one unit too tall
  addArea(5, {7, 10, 10, 20, 20});  // another page: pages are not compared
  EXPECT_EQ((std::vector<uint32_t>{1, 3, 5}), walk(kQuery, 1));
}

TEST_F(AreaTrackerTest, Mode2KeepsRecordsWithAnEdgeInTheQuerysSpan) {
  addArea(1, {1, 90, 500, 20, 20});   // left edge in the horizontal span
  addArea(2, {1, 200, 200, 10, 10});  // no edge in either span
  addArea(3, {1, 500, 80, 5, 5});     // top edge in the vertical span
  addArea(4, {1, 200, 0, 0, 0});      // top edge 0 lies on the query's edge
  addArea(5, {3, 90, 500, 20, 20});   // another page passes as well
  addArea(6, {1, 101, 101, 1, 1});    // just outside both spans
  EXPECT_EQ((std::vector<uint32_t>{1, 3, 4, 5}), walk(kQuery, 2));
}

TEST_F(AreaTrackerTest, RectanglesReachingPast32BitsDoNotWrapIntoTheQuery) {
  // left + width overflows 32 bits; wrapped around it would end at 4.
  addArea(1, {1, 10, 10, 0xFFFFFFFAu, 20});
  EXPECT_TRUE(walk(kQuery, 1).empty());
}

TEST_F(AreaTrackerTest, NullSlotsAreSkipped) {
  addArea(1, {1, 1, 1, 1, 1});
  addRecord(nullptr);
  addArea(2, {1, 2, 2, 2, 2});
  EXPECT_EQ((std::vector<uint32_t>{1, 2}), walk(kQuery, 0));
}

TEST_F(AreaTrackerTest, RecordsAddedBehindTheWalkAreSeen) {
  addArea(1, {1, 1, 1, 1, 1});
  ANNOAREAQUERY query = {};
  AreaAnnoTracker* t = AN(ANStartAreaAnnoTrack(doc_, &query, 0));
  ASSERT_NE(nullptr, t);
  const VTRANNOTYPES* first = AN(ANNextAreaAnno(doc_, t));
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(1u, first->area.annoId);
  addArea(2, {1, 2, 2, 2, 2});
  const VTRANNOTYPES* second = AN(ANNextAreaAnno(doc_, t));
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(2u, second->area.annoId);
  EXPECT_AN_OK(ANEndAreaAnnoTrack(doc_, t));
}

TEST_F(AreaTrackerTest, TrackersAreIndependent) {
  addArea(1, {1, 10, 10, 20, 20});
  addArea(2, {1, 90, 90, 20, 20});
  ANNOAREAQUERY query = {1, 0, 0, 100, 100, {}};
  AreaAnnoTracker* inside = AN(ANStartAreaAnnoTrack(doc_, &query, 1));
  AreaAnnoTracker* all = AN(ANStartAreaAnnoTrack(doc_, &query, 0));
  ASSERT_NE(nullptr, inside);
  ASSERT_NE(nullptr, all);
  EXPECT_EQ(1u, AN(ANNextAreaAnno(doc_, all))->area.annoId);
  EXPECT_EQ(1u, AN(ANNextAreaAnno(doc_, inside))->area.annoId);
  EXPECT_EQ(2u, AN(ANNextAreaAnno(doc_, all))->area.annoId);
  EXPECT_EQ(nullptr, AN(ANNextAreaAnno(doc_, inside)));
  EXPECT_AN_OK(ANEndAreaAnnoTrack(doc_, inside));
  EXPECT_AN_OK(ANEndAreaAnnoTrack(doc_, all));
}

TEST_F(AreaTrackerTest, AnnotationsAddedThroughTheApiAreWalkedAndFreed) {
  // Stamps own a copy of their name; the list frees it with the record
  // when the document's annotations are released (checked by the
  // sanitizer build).
  VTRANNOTYPES stamp = {};
  stamp.area.size = 112;
  stamp.area.annoId = 21;
  stamp.area.page = 1;
  stamp.area.left = 10;
  stamp.area.top = 10;
  stamp.area.width = 20;
  stamp.area.height = 20;
  const char* name = "approved";
  stamp.area.ext.stampName = name;
  ASSERT_AN_OK(ANAddAnno(doc_, ANTYPE_STAMP, &stamp));
  VTRANNOTYPES area = {};
  area.area.size = 152;
  area.area.annoId = 22;
  area.area.page = 1;
  area.area.left = 90;
  area.area.top = 90;
  area.area.width = 20;
  area.area.height = 20;
  ASSERT_AN_OK(ANAddAnno(doc_, ANTYPE_AREAHILITE, &area));
  stamp.area.annoId = 23;
  stamp.area.ext.stampName = nullptr;
  ASSERT_AN_OK(ANAddAnno(doc_, ANTYPE_STAMP, &stamp));

  EXPECT_EQ((std::vector<uint32_t>{21, 22, 23}), walk(kQuery, 0));
  EXPECT_EQ((std::vector<uint32_t>{21, 23}), walk(kQuery, 1));
  {
    DocRecord record(doc_);
    ASSERT_TRUE(record.ok());
    const VTRANNOTYPES* first = record->areaList->get(0);
    ASSERT_NE(nullptr, first->area.ext.stampName);
    EXPECT_STREQ("approved", first->area.ext.stampName);
    EXPECT_NE(name, first->area.ext.stampName) << "the list holds a copy";
    record->areaList->removeAnno(0);
  }
  EXPECT_EQ((std::vector<uint32_t>{22, 23}), walk(kQuery, 0));
}

TEST_F(AreaTrackerTest, MissingDocumentQueryOrTracker) {
  ANNOAREAQUERY query = {};
  EXPECT_EQ(nullptr, AN(ANStartAreaAnnoTrack(0, &query, 0)));
  EXPECT_EQ(nullptr, AN(ANStartAreaAnnoTrack(doc_, nullptr, 0)));
  uint64_t bare = openRawText("no annotation record\n");
  EXPECT_EQ(nullptr, AN(ANStartAreaAnnoTrack(bare, &query, 0)));
  EXPECT_EQ(nullptr, AN(ANNextAreaAnno(doc_, nullptr)));
  EXPECT_EQ(ANERR_BADPARAM, AN(ANEndAreaAnnoTrack(doc_, nullptr)));
}

struct CompCase {
  uint32_t a[5];  // page, left, top, width, height
  uint32_t b[5];
  int expected;
};

TEST(AreaCompTest, ReadingOrderIsPageTopLeftWidthHeight) {
  const CompCase cases[] = {
      {{1, 50, 10, 5, 5}, {1, 10, 20, 5, 5}, -1},  // higher on the page first
      {{1, 10, 20, 5, 5}, {1, 50, 10, 5, 5}, 1},
      {{2, 0, 0, 0, 0}, {1, 99, 99, 99, 99}, 1},   // page decides first
      {{1, 10, 10, 5, 5}, {1, 20, 10, 5, 5}, -1},  // same top: left decides
      {{1, 10, 10, 6, 5}, {1, 10, 10, 5, 5}, 1},   // then width
      {{1, 10, 10, 5, 4}, {1, 10, 10, 5, 5}, -1},  // then height
      {{1, 10, 10, 5, 5}, {1, 10, 10, 5, 5}, 0},
      {{0xFFFFFFFFu, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, 1},  // unsigned
  };
  for (const CompCase& c : cases) {
    EXPECT_EQ(c.expected, ANCompAreaPos(c.a, c.b))
        << c.a[0] << "," << c.a[1] << "," << c.a[2] << " vs " << c.b[0] << "," << c.b[1] << ","
        << c.b[2];
  }
}

TEST(AreaCompTest, NullSortsFirst) {
  const uint32_t a[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(-1, ANCompAreaPos(nullptr, a));
  EXPECT_EQ(1, ANCompAreaPos(a, nullptr));
  EXPECT_EQ(0, ANCompAreaPos(nullptr, nullptr));
}

}  // namespace
