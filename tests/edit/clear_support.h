// Shared by the tests of clearing, copying and building annotations:
// adding annotations of every list type through ANAddAnno (records from
// util/record_builders.h), a callback that
// records what it is told, and the inserted text of each place as the list
// holds it and as an export walk reads it.
#ifndef ANNO_TESTS_EDIT_CLEAR_SUPPORT_H
#define ANNO_TESTS_EDIT_CLEAR_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "anno/anno.h"
#include "store/store_list_support.h"
#include "util/record_builders.h"
#include "util/testutil.h"

namespace clear_test {

using anno_test::pos;

using anno::DocRecord;

constexpr uint32_t kIns = ANPOS_INSERTED;
constexpr uint32_t kWhole = ANPOS_NONE;

// Ten characters in item 0 (ids 0-9) and ten in item 1 (ids 10-19).
constexpr const char* kTwoItems = R"({"items": ["0123456789", "abcdefghij"]})";

// The adders give each record its own user data (0x1000 + id for
// highlights, 0x2000 + id for positions, 0x3000 + id for spans, 0x4000 + id
// for inserted texts), so that a test can tell whose a callback names.
inline uint32_t addHilite(uint64_t doc, ANNOPOS start, ANNOPOS end, uint32_t id,
                          uint32_t display = 0, const std::u16string* label = nullptr) {
  const ANNOLISTRECORD r = record_builders::hilite(
      id, start, end, label != nullptr ? label->c_str() : nullptr, display, 0x1000 + id);
  return ANAddAnno(doc, ANTYPE_HILITE, &r);
}

inline uint32_t addText(uint64_t doc, ANNOPOS at, const std::string& text, uint32_t id) {
  const std::u16string t = anno_test::u16(text);
  const ANNOINSERTTEXT48 r = record_builders::insertText(
      id, at, reinterpret_cast<const uint16_t*>(t.c_str()), 0x4000 + id);
  return ANAddAnno(doc, ANTYPE_INSERTTEXT, &r);
}

// Types 6 and 7: one position.
inline uint32_t addAt(uint64_t doc, uint16_t type, ANNOPOS at, uint32_t id) {
  const ANNOPOSITION32 r = record_builders::position32(id, at, 0x2000 + id);
  return ANAddAnno(doc, type, &r);
}
inline uint32_t addMark(uint64_t doc, ANNOPOS at, uint32_t id) {
  return addAt(doc, ANTYPE_INSERTMARK, at, id);
}

// Types 2 and 4.
inline uint32_t addValue(uint64_t doc, uint16_t type, ANNOPOS at, uint64_t value, uint32_t id) {
  const ANNOLISTRECORD r = record_builders::pointValue(id, at, value);
  return ANAddAnno(doc, type, &r);
}

inline uint32_t addSpan(uint64_t doc, ANNOPOS start, ANNOPOS end, uint32_t id) {
  const ANNOSPAN48 r = record_builders::span(id, start, end, 0x3000 + id);
  return ANAddAnno(doc, ANTYPE_SPAN, &r);
}

// What the document callback was told.
struct Call {
  uint32_t message;
  uint32_t type;
  uint32_t annoId;
};
struct Recorder {
  std::vector<Call> calls;
  int result = 0;  // what the callback answers

  std::vector<Call> removals() const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.message == 2) out.push_back(c);
    return out;
  }
  std::vector<uint32_t> removedIds() const {
    std::vector<uint32_t> out;
    for (const Call& c : removals()) out.push_back(c.annoId);
    return out;
  }
};
inline int recordCall(uint32_t message, uint32_t argument, void* record, uint64_t data) {
  auto* rec = reinterpret_cast<Recorder*>(static_cast<uintptr_t>(data));
  const auto* anno = static_cast<const VTRANNOTYPES*>(record);
  rec->calls.push_back(Call{message, argument, message == 3 ? 0 : anno->list.annoId});
  return rec->result;
}
inline uint64_t recorderData(Recorder* r) {
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(r));
}

using Place = std::pair<uint32_t, uint32_t>;  // item, character
// Inserted text per place, marks as '|'.
using PlaceTexts = std::map<Place, std::string>;

// The inserted text of each place from the list: its insertions in chain
// order.
inline PlaceTexts listTexts(uint64_t doc) {
  PlaceTexts out;
  for (const auto& e : store_test::chain(doc)) {
    if (e.type == ANTYPE_INSERTTEXT) out[{e.start.itemId, e.start.charId}] += e.text;
    if (e.type == ANTYPE_INSERTMARK) out[{e.start.itemId, e.start.charId}] += '|';
  }
  return out;
}

// Walks with ANNextPos from `p` on, reading each inserted position with
// ANGetAnnoText into `out`, until the walk ends or passes `last` (null: the
// document's end). Indices must come in order 0, 1, 2, ...
inline void walkFrom(uint64_t doc, ANNOPOS p, const ANNOPOS* last, ANNOTEXTTRACK* tt,
                     PlaceTexts* out) {
  for (int visited = 0;; ++visited) {
    if (visited > 20000) {
      ADD_FAILURE() << "the walk does not end";
      break;
    }
    if (last != nullptr && ANCompPos(&p, last) > 0) break;
    if (AN(ANIsAnnoTextPos(&p)) != 0) {
      std::string& text = (*out)[{p.itemId, p.charId}];
      EXPECT_EQ(text.size(), p.textIndex)
          << "inserted index out of order at item " << p.itemId << ", char " << p.charId;
      uint16_t ch = 0;
      const uint32_t rc = AN(ANGetAnnoText(doc, tt, &p, &ch));
      text += rc == 5 ? static_cast<char>(ch) : rc == 6 ? '|' : '?';
    }
    if (AN(ANNextPos(doc, &p, &p, 0)) != ANERR_OK) break;
  }
}

// The inserted text of each place as an export walk meets it: every
// position ANNextPos visits from the document's start, each inserted one
// read with ANGetAnnoText.
inline PlaceTexts walkTexts(uint64_t doc) {
  PlaceTexts out;
  ANNOPOS p = pos(0, 0);
  ANNOPOS before = pos(0, kWhole);
  ANNOPOS first{};
  if (AN(ANNextAnnoTextPos(doc, &before, &first)) == ANERR_OK && first.itemId == 0 &&
      first.charId == 0)
    p = first;
  ANNOTEXTTRACK tt;
  EXPECT_AN_OK(ANStartAnnoTextTrack(doc, &tt));
  walkFrom(doc, p, nullptr, &tt, &out);
  EXPECT_AN_OK(ANEndAnnoTextTrack(doc, &tt));
  return out;
}

// The same over stretches of the document only: each from a plain
// position (whose own inserted text is not read) up to and including a
// later one (a null end: to the document's end).
struct Stretch {
  ANNOPOS from;
  const ANNOPOS* last;
};
inline PlaceTexts walkStretches(uint64_t doc, const std::vector<Stretch>& stretches) {
  PlaceTexts out;
  ANNOTEXTTRACK tt;
  EXPECT_AN_OK(ANStartAnnoTextTrack(doc, &tt));
  for (const Stretch& s : stretches) walkFrom(doc, s.from, s.last, &tt, &out);
  EXPECT_AN_OK(ANEndAnnoTextTrack(doc, &tt));
  return out;
}

inline std::string describe(const PlaceTexts& texts) {
  std::string s;
  for (const auto& [place, text] : texts)
    s += "(" + std::to_string(place.first) + "," + std::to_string(place.second) + ")=" + text + " ";
  return s;
}

// Number of live entries, 0 without a list.
inline size_t entryCount(uint64_t doc) { return store_test::chain(doc).size(); }

inline bool hasList(uint64_t doc) {
  DocRecord rec(doc);
  return rec.ok() && rec->hList != 0;
}

}  // namespace clear_test

#endif  // ANNO_TESTS_EDIT_CLEAR_SUPPORT_H
