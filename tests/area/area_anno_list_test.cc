// AreaAnnoList: growth of its array, removal order and the error for a bad
// index, and ownership of records and stamp names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "anno/nuk/exception.h"
#include "area/area_anno_list.h"

namespace {

// The heap blocks operator new hands out while a HeapWatch is alive, so
// that a test can see whether the code under test gives them all back.
constexpr int kMaxWatched = 256;
bool g_watching = false;
void* g_watched[kMaxWatched];
int g_watchedCount = 0;
int g_watchedTotal = 0;

void* allocate(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  if (g_watching && g_watchedCount < kMaxWatched) {
    g_watched[g_watchedCount++] = p;
    ++g_watchedTotal;
  }
  return p;
}

void release(void* p) noexcept {
  for (int i = 0; i < g_watchedCount; ++i) {
    if (g_watched[i] == p) {
      g_watched[i] = g_watched[--g_watchedCount];
      break;
    }
  }
  std::free(p);
}

class HeapWatch {
 public:
  HeapWatch() {
    g_watchedCount = 0;
    g_watchedTotal = 0;
    g_watching = true;
  }
  ~HeapWatch() { g_watching = false; }
  HeapWatch(const HeapWatch&) = delete;
  HeapWatch& operator=(const HeapWatch&) = delete;

  // Blocks handed out since the watch began, and those not given back.
  int allocated() const { return g_watchedTotal; }
  int live() const { return g_watchedCount; }
};

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

VTRANNOTYPES* areaRecord(uint32_t annoId, uint32_t type = ANTYPE_AREAHILITE) {
  VTRANNOTYPES* rec = new VTRANNOTYPES();
  rec->area.size = sizeof(VTRANNOTYPES);
  rec->area.annoId = annoId;
  rec->area.areaType = type;
  return rec;
}

VTRANNOTYPES* stampRecord(uint32_t annoId, const char* name) {
  VTRANNOTYPES* rec = areaRecord(annoId, ANTYPE_STAMP);
  if (name != nullptr) {
    char* copy = new char[std::strlen(name) + 1];
    std::strcpy(copy, name);
    rec->area.ext.stampName = copy;
  }
  return rec;
}

std::vector<uint32_t> ids(const AreaAnnoList& list) {
  std::vector<uint32_t> out;
  for (int i = 0; i < list.size(); ++i) out.push_back(list.get(i)->area.annoId);
  return out;
}

TEST(AreaAnnoListTest, StartsWithFiveEmptySlots) {
  AreaAnnoList list;
  EXPECT_EQ(0, list.size());
  EXPECT_EQ(5, list.capacity());
}

TEST(AreaAnnoListTest, GrowsWhenTheCountReachesTheLength) {
  AreaAnnoList list;
  for (uint32_t i = 1; i <= 4; ++i) list.addAnno(areaRecord(i));
  EXPECT_EQ(5, list.capacity()) << "four records fit in five slots";
  list.addAnno(areaRecord(5));
  EXPECT_EQ(10, list.capacity()) << "the fifth record doubles the array";
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 4, 5}), ids(list));
  for (uint32_t i = 6; i <= 9; ++i) list.addAnno(areaRecord(i));
  EXPECT_EQ(10, list.capacity());
  list.addAnno(areaRecord(10));
  EXPECT_EQ(20, list.capacity());
  EXPECT_EQ(10, list.size());
}

TEST(AreaAnnoListTest, GrowsBy4096AboveThatSize) {
  AreaAnnoList list;
  // 5, 10, ..., 2560 double; 2560 doubles once more to 5120; beyond that
  // the array grows by 4096.
  for (uint32_t i = 0; i < 5119; ++i) list.addAnno(areaRecord(i));
  EXPECT_EQ(5120, list.capacity());
  list.addAnno(areaRecord(5119));
  EXPECT_EQ(5120 + 4096, list.capacity());
  EXPECT_EQ(5120, list.size());
  EXPECT_EQ(5119u, list.get(5119)->area.annoId);
  EXPECT_EQ(0u, list.get(0)->area.annoId);
}

TEST(AreaAnnoListTest, RemoveClosesTheGapInOrder) {
  AreaAnnoList list;
  list.addAnno(areaRecord(1));
  list.addAnno(stampRecord(2, "approved"));
  list.addAnno(areaRecord(3));
  list.removeAnno(1);
  EXPECT_EQ((std::vector<uint32_t>{1, 3}), ids(list));
  list.removeAnno(0);
  EXPECT_EQ((std::vector<uint32_t>{3}), ids(list));
  list.removeAnno(0);
  EXPECT_EQ(0, list.size());
}

TEST(AreaAnnoListTest, RemoveOutsideTheListThrowsAndKeepsTheRecords) {
  AreaAnnoList list;
  list.addAnno(areaRecord(1));
  list.addAnno(areaRecord(2));
  for (int bad : {-1, 2, 5}) {
    try {
      list.removeAnno(bad);
      ADD_FAILURE() << "no exception for index " << bad;
    } catch (const nuk::Exception& e) {
      EXPECT_EQ(ANERR_OUTOFRANGE, e.code());
      EXPECT_STREQ("ArrayList.get(): invalid parameter", e.message());
    }
  }
  EXPECT_EQ((std::vector<uint32_t>{1, 2}), ids(list));
}

TEST(AreaAnnoListTest, StampWithoutNameIsRemovedAndFreed) {
  AreaAnnoList list;
  list.addAnno(stampRecord(7, nullptr));
  list.removeAnno(0);
  EXPECT_EQ(0, list.size());
}

TEST(AreaAnnoListTest, DestructorFreesRecordsAndStampNames) {
  int allocated = 0;
  int live = 0;
  {
    HeapWatch watch;
    auto* list = new AreaAnnoList;
    for (uint32_t i = 0; i < 12; ++i)
      list->addAnno(i % 2 == 0 ? stampRecord(i, "stamp name") : areaRecord(i));
    list->removeAnno(3);
    delete list;
    allocated = watch.allocated();
    live = watch.live();
  }
  // The list, its array, twelve records and six stamp names at least.
  EXPECT_GE(allocated, 20);
  EXPECT_EQ(0, live) << "blocks the list did not free";
}

TEST(AreaAnnoListTest, RecordsOfType8KeepTheirBorderWordsOnRemoval) {
  // Only type 9 owns a pointer at offset 104; a type-8 record whose border
  // colour words happen to be non-zero must not be taken for a stamp name.
  AreaAnnoList list;
  VTRANNOTYPES* rec = areaRecord(1);
  rec->area.ext.hilite.embedId = 0x1234;
  rec->area.ext.hilite.borderTopColor = 0x5678;
  list.addAnno(rec);
  list.removeAnno(0);
  EXPECT_EQ(0, list.size());
}

}  // namespace
