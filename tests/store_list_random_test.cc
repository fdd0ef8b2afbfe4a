// Thousands of insertions of mixed types and positions (fixed seed), with
// the list's consistency checked after every one.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "store_list_support.h"

namespace {

using anno_test::pos;
using store_test::chain;
using store_test::further;
using store_test::insert;
using store_test::listRecord;
using store_test::textRecord;

class ListRandomTest : public anno_test::AnnoTest {};

// Inserted characters at a place, from the list itself.
uint32_t insertedChars(uint64_t doc, uint32_t item, uint32_t ch) {
  uint32_t n = 0;
  for (const auto& e : chain(doc)) {
    if (e.start.itemId != item || e.start.charId != ch) continue;
    if (e.type == ANTYPE_INSERTMARK) n += 1;
    if (e.type == ANTYPE_INSERTTEXT) n += static_cast<uint32_t>(e.text.size());
  }
  return n;
}

TEST_F(ListRandomTest, ListStaysConsistentAfterEveryInsertion) {
  const uint64_t doc = openText("a\nb\n");
  std::mt19937 rng(20240611);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  const uint32_t items[] = {1, 2, 3, 255, 256, 300, 700, 0x10000, 0x10005};
  uint32_t added = 0;
  uint32_t refused = 0;
  for (int step = 0; step < 3000; ++step) {
    const uint16_t type = static_cast<uint16_t>(1 + pick(7));
    const uint32_t item = items[pick(9)];
    // Items 255 and 0x10005 are objects (the item as a whole), the others
    // text; ANCompPos does not tell the inserted text of an item as a whole
    // from that of its character 0, so no item has both.
    const bool object = item == 255 || item == 0x10005;
    const uint32_t ch = object ? 0xFFFFFFFFu : 1 + pick(8);
    ANNOPOS start = pos(item, ch);
    // Point values stay at plain places: at an inserted-text index that
    // other entries share, an insertion leaves a point value in front of
    // the text while they move behind it, out of chain order (see the
    // list's notes on shifting).
    const bool point = type == ANTYPE_POINTVALUE || type == ANTYPE_POINTVALUE2;
    if (!point && pick(3) == 0) {
      // Into the text already inserted at the place.
      const uint32_t chars = insertedChars(doc, item, ch);
      const uint32_t index = pick(chars + 1);
      start = pos(item, ch, ANPOS_INSERTED, index);
    }
    VTRANNOTYPES r;
    if (type == ANTYPE_INSERTTEXT) {
      r = textRecord(start, std::string(1 + pick(3), static_cast<char>('a' + pick(26))), step);
    } else if (type == ANTYPE_HILITE || type == ANTYPE_SPAN) {
      ANNOPOS end = pick(4) == 0 ? pos(items[pick(9)], 1 + pick(8)) : pos(item, object ? 0 : ch + 1 + pick(5));
      if (ANCompPos(&end, &start) < 0) std::swap(start, end);
      r = listRecord(start, end, step, pick(4));
    } else {
      r = listRecord(start, further(start), step);
    }
    const auto before = chain(doc);
    const uint32_t rc = AN(insert(doc, type, r));
    if (rc == ANERR_BADPARAM) {
      // Refused: only an insertion at a position its place cannot take.
      ASSERT_TRUE(type == ANTYPE_INSERTTEXT || type == ANTYPE_INSERTMARK) << "step " << step;
      ASSERT_EQ(ANPOS_INSERTED, start.kind);
      if (type == ANTYPE_INSERTTEXT) delete insertedTextOf(r);
      ASSERT_EQ(before.size(), chain(doc).size());
      ++refused;
      continue;
    }
    ASSERT_EQ(ANERR_OK, rc) << "step " << step << " type " << type;
    ++added;
    const std::string problem = checkDocList(doc);
    ASSERT_EQ("", problem) << "after step " << step << " (type " << type << " at "
                           << start.itemId << "," << start.charId << "," << start.kind << ","
                           << start.textIndex << ")";
  }
  EXPECT_GT(chain(doc).size(), 100u);
  EXPECT_EQ(3000u, added + refused);
  EXPECT_LT(refused, added / 4) << "most positions are accepted";
}

}  // namespace
