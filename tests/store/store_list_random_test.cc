// Randomized insertions of every list type at shared places, inside
// inserted text and at inserted-text positions of point values, some of
// them as copies (verbatim), with the list's consistency checked after
// every one. A few fixed seeds run by
// default; ANNO_RANDOM_SEEDS and ANNO_RANDOM_STEPS (see store/store_list_support.h)
// run others.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "store/store_list_support.h"
#include "util/param_names.h"

using anno::checkDocList;
using anno::insertedTextOf;
using anno::kTempTextFlag;
using anno::oneFurther;

namespace {

using anno_test::pos;
using store_test::chain;
using store_test::describeChain;
using store_test::insert;
using store_test::listRecord;
using store_test::posText;
using store_test::textRecord;

class ListRandomTest : public anno_test::AnnoTest,
                       public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ListRandomTest, ListStaysConsistentAfterEveryInsertion) {
  const uint64_t doc = openText("a\nb\n");
  std::mt19937 rng(GetParam());
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  // Items 255 and 0x10005 are objects (the item as a whole), the others
  // text; ANCompPos does not tell the inserted text of an item as a whole
  // from that of its character 0, so no item has both.
  const uint32_t items[] = {1, 2, 3, 255, 256, 300, 700, 0x10000, 0x10005};
  const int steps = store_test::randomSteps(500);
  uint32_t added = 0;
  uint32_t refused = 0;
  uint32_t pointsInText = 0;
  for (int step = 0; step < steps; ++step) {
    const uint16_t type = static_cast<uint16_t>(1 + pick(7));
    const uint32_t item = items[pick(9)];
    const bool object = item == 255 || item == 0x10005;
    // Few characters per item, so that places are shared often.
    const uint32_t ch = object ? 0xFFFFFFFFu : 1 + pick(4);
    ANNOPOS start = pos(item, ch);
    const bool insertion = type == ANTYPE_INSERTTEXT || type == ANTYPE_INSERTMARK;
    const bool point = type == ANTYPE_POINTVALUE || type == ANTYPE_POINTVALUE2;
    const uint32_t chars = store_test::placeChars(doc, item, ch);
    if (pick(3) != 0 && (insertion || chars > 0)) {
      // Into the text already inserted at the place: an insertion also
      // right after its last character, anything else on one of them.
      start = pos(item, ch, ANPOS_INSERTED, pick(insertion ? chars + 1 : chars));
      if (point) ++pointsInText;
    }
    VTRANNOTYPES r;
    if (type == ANTYPE_INSERTTEXT) {
      r = textRecord(start, std::string(1 + pick(3), static_cast<char>('a' + pick(26))), step);
    } else if (type == ANTYPE_HILITE || type == ANTYPE_SPAN) {
      ANNOPOS end;
      if (pick(3) == 0 && chars > 0) {
        end = pos(item, ch, ANPOS_INSERTED, pick(chars + 1));
      } else if (pick(4) == 0) {
        end = pos(items[pick(9)], 1 + pick(4));
      } else {
        end = pos(item, object ? 0 : ch + pick(3));
      }
      if (ANCompPos(&end, &start) < 0) std::swap(start, end);
      r = listRecord(start, end, step, pick(4));
    } else {
      r = listRecord(start, oneFurther(start), step);
    }
    // Now and then a copy, as copying another document's entries makes it
    // (stored as it is; a copied insertion inside inserted text gives the
    // index after its characters). Its text stays the caller's.
    const bool verbatim = pick(8) == 0;
    if (verbatim && type == ANTYPE_INSERTTEXT) r.list.flags &= ~kTempTextFlag;
    // Only an insertion inside inserted text can be refused; what the
    // list held then is kept to see that nothing changed.
    const bool refusable = insertion && !verbatim && start.kind == ANPOS_INSERTED;
    const auto before = refusable ? chain(doc) : std::vector<store_test::EntryView>();
    const uint32_t rc = AN(insert(doc, type, r, verbatim));
    if (verbatim && type == ANTYPE_INSERTTEXT) delete insertedTextOf(r);
    const std::string what = "step " + std::to_string(step) + ": " + (verbatim ? "copy of " : "") +
                             "type " + std::to_string(type) + " at " + posText(start);
    if (rc == ANERR_BADPARAM) {
      // Refused: only an insertion at a position its place cannot take,
      // and then nothing has changed.
      ASSERT_TRUE(insertion && !verbatim) << what;
      ASSERT_EQ(ANPOS_INSERTED, start.kind) << what;
      if (type == ANTYPE_INSERTTEXT) delete insertedTextOf(r);
      ASSERT_TRUE(store_test::sameEntries(before, chain(doc))) << what;
      ++refused;
      continue;
    }
    ASSERT_EQ(ANERR_OK, rc) << what;
    ++added;
    ASSERT_EQ("", checkDocList(doc)) << "after " << what << ":\n" << describeChain(chain(doc));
  }
  if (steps >= 500) {
    EXPECT_GT(chain(doc).size(), 100u);
    EXPECT_GT(pointsInText, 30u);
    EXPECT_LT(refused, added / 4) << "most positions are accepted";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ListRandomTest,
                         ::testing::ValuesIn(store_test::randomSeeds({20240611, 2, 7, 9})),
                         test_names::BySeed());

}  // namespace
