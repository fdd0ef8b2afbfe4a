// The list check that the fuzz targets, the sweeps and the model test rely
// on: a sound list passes, and each kind of corruption is found and named.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "store/store_list_support.h"

using anno::ANNOLISTENTRY;
using anno::BlockLock;
using anno::checkDocList;
using anno::checkList;
using anno::DocRecord;
using anno::listEntry;
using anno::StoredListRecord;

namespace {

using anno_test::pos;

// Builds a sound list through the public ANAddAnno calls, damages one thing directly in its memory
// and expects checkList to describe that damage. For each row of the table the test collects the
// slots in chain order, saves the block, applies the change, reads the finding and puts the block
// back. The changes address entries by their place in the chain, so they depend on which
// annotations build() adds and where it puts them.
struct Corruption {
  const char* name;
  const char* finding;  // part of the check's description
  // Changes the list; `chain` holds its slots in chain order: a highlight,
  // a point value, the text insertion and the mark at one place.
  std::function<void(ANNOLIST* list, const std::vector<uint32_t>& chain)> apply;
};

// Returns a reference into the list's own block, so a change made through it damages the list
// itself and not a copy.
StoredListRecord& rec(ANNOLIST* l, uint32_t slot) { return listEntry(l, slot).anno.list; }

// The entries start at 1, 2, 5 and 5, and the values are chosen to break that order or its links.
// Moving c[1] to 0 puts it before c[0], and ending c[0] at 0 puts its end before its start at 1.
// In Cycle the last entry leads back to the first, so the check must notice a slot it has already
// visited instead of walking on forever. NextBeyondCapacity needs the slot number tested before it
// is followed.
const Corruption kCorruptions[] = {
    {"WrongPrev", "has prev", [](ANNOLIST* l, const auto& c) { listEntry(l, c[2]).prev = c[0]; }},
    {"NextBeyondCapacity", "beyond capacity",
     [](ANNOLIST* l, const auto& c) { listEntry(l, c[1]).next = l->capacity + 3; }},
    {"Cycle", "twice", [](ANNOLIST* l, const auto& c) { listEntry(l, c[3]).next = c[0]; }},
    {"WrongTail", "tail is", [](ANNOLIST* l, const auto& c) { l->tail = c[2]; }},
    {"WrongCount", "count is", [](ANNOLIST* l, const auto&) { ++l->count; }},
    {"UnknownType", "has type", [](ANNOLIST* l, const auto& c) { listEntry(l, c[1]).type = 8; }},
    {"FreeTail", "freeTail", [](ANNOLIST* l, const auto&) { l->freeTail = l->freeHead; }},
    {"FreeSlotInUse", "in use", [](ANNOLIST* l, const auto& c) { l->freeHead = c[0]; }},
    {"PlaceGoesBack", "a place before",
     [](ANNOLIST* l, const auto& c) { rec(l, c[1]).start = pos(0, 0); }},
    {"EndBeforeStart", "before its start",
     [](ANNOLIST* l, const auto& c) { rec(l, c[0]).end = pos(0, 0); }},
    {"NoIndex", "no block index", [](ANNOLIST* l, const auto&) { l->index = nullptr; }},
    {"InsertionIndex", "should end at index",
     [](ANNOLIST* l, const auto& c) { ++rec(l, c[2]).start.textIndex; }},
    {"TwoPlainInsertions", "second plain insertion",
     [](ANNOLIST* l, const auto& c) {
       // The mark already stands at (0, 5), so once the insertion's start and end are written as
       // bare positions the check counts two plain insertions at one place.
       rec(l, c[2]).start = pos(0, 5);
       rec(l, c[2]).end = pos(0, 6);
     }},
    {"NoText", "inserts no text",
     [](ANNOLIST* l, const auto& c) { rec(l, c[2]).data.text = nullptr; }},
    {"HasInsertsCleared", "hasInserts", [](ANNOLIST* l, const auto&) { l->hasInserts = 0; }},
};

class ListCheckTest : public anno_test::AnnoTest, public ::testing::WithParamInterface<Corruption> {
 protected:
  // The highlight covers 1 to 4, the point value lies inside it at 2, and the text insertion and
  // the mark share 5, which gives the table both overlapping entries and two at one place. A
  // failed add does not stop this function, so its callers count the entries themselves.
  uint64_t build() {
    const uint64_t doc = openText("abcdefgh\nijkl\n");
    VTRANNOTYPES hilite{};
    hilite.list.size = 80;
    hilite.list.start = pos(0, 1);
    hilite.list.end = pos(0, 4);
    EXPECT_AN_OK(ANAddAnno(doc, ANTYPE_HILITE, &hilite));
    VTRANNOTYPES point{};
    point.list.size = 72;
    point.list.start = point.list.end = pos(0, 2);
    EXPECT_AN_OK(ANAddAnno(doc, ANTYPE_POINTVALUE, &point));
    const std::u16string text = anno_test::u16("xy");
    ANNOINSERTTEXT48 insert{
        sizeof insert, 1, pos(0, 5), 0, reinterpret_cast<const uint16_t*>(text.c_str()), 0};
    EXPECT_AN_OK(ANAddAnno(doc, ANTYPE_INSERTTEXT, &insert));
    ANNOPOSITION32 mark{sizeof mark, 2, pos(0, 5), 0};
    EXPECT_AN_OK(ANAddAnno(doc, ANTYPE_INSERTMARK, &mark));
    return doc;
  }
};

TEST_F(ListCheckTest, ASoundListPasses) {
  const uint64_t doc = build();
  EXPECT_EQ("", checkDocList(doc));
  ASSERT_EQ(4u, store_test::chain(doc).size());
}

TEST_P(ListCheckTest, FindsTheCorruption) {
  const uint64_t doc = build();
  std::vector<uint32_t> slots;
  for (const store_test::EntryView& e : store_test::chain(doc)) slots.push_back(e.slot);
  // The changes use c[0] to c[3] without a check of their own, so a shorter chain must stop the
  // test here.
  ASSERT_EQ(4u, slots.size());
  DocRecord record(doc);
  ASSERT_TRUE(record.ok());
  BlockLock<ANNOLIST> list(record->hList);
  ASSERT_TRUE(list);
  // The block as it was, to put back before the document goes.
  const size_t bytes = sizeof(ANNOLIST) + (list->capacity + 1) * sizeof(ANNOLISTENTRY);
  std::vector<unsigned char> saved(bytes);
  // The copy is bytewise, so it also brings back the pointers that NoIndex and NoText set to null.
  // What they point to is not touched by any change in the table.
  std::memcpy(saved.data(), list.get(), bytes);
  // The list must be sound before the change, or the finding could come from something else.
  ASSERT_EQ("", checkList(list.get()));
  GetParam().apply(list.get(), slots);
  const std::string found = checkList(list.get());
  EXPECT_NE(std::string::npos, found.find(GetParam().finding))
      << "the check said: \"" << found << "\"";
  std::memcpy(list.get(), saved.data(), bytes);
  // Shows that the saved bytes covered everything the change had touched.
  EXPECT_EQ("", checkList(list.get()));
}

INSTANTIATE_TEST_SUITE_P(Corruptions, ListCheckTest, ::testing::ValuesIn(kCorruptions),
                         [](const ::testing::TestParamInfo<Corruption>& info) {
                           // The name becomes part of the test's name, so it must be unique in the
                           // table and hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
