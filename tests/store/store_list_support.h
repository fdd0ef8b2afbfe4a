// Shared by the store tests: list records of each type, insertion straight
// into a document's list (insertListEntry), and copies of the list's
// header and chain taken with the locks released again.
#ifndef ANNO_TESTS_STORE_STORE_LIST_SUPPORT_H
#define ANNO_TESTS_STORE_STORE_LIST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "anno/anno.h"
#include "anno/nuk/string.h"
#include "document/anno_doc.h"
#include "fuzz/fuzz_support.h"
#include "store/anno_list.h"
#include "store/list_chain.h"
#include "store/list_check.h"
#include "store/text_store.h"
#include "util/testutil.h"

namespace store_test {

using anno_test::pos;

using anno::ANNOLISTENTRY;
using anno::BlockLock;
using anno::DocRecord;
using anno::insertedTextOf;
using anno::insertListEntry;
using anno::kNone;
using anno::kTempTextFlag;
using anno::listEntry;
using anno::oneFurther;

inline VTRANNOTYPES listRecord(ANNOPOS start, ANNOPOS end, uint32_t annoId = 1,
                               uint64_t userData = 0) {
  VTRANNOTYPES r{};
  r.list.size = 64;
  r.list.annoId = annoId;
  r.list.start = start;
  r.list.end = end;
  r.list.userData = userData;
  return r;
}

// A type-5 record whose text is a temporary that the list takes over.
inline VTRANNOTYPES textRecord(ANNOPOS at, const std::string& utf8, uint32_t annoId = 5) {
  VTRANNOTYPES r = listRecord(at, oneFurther(at), annoId);
  r.list.size = 72;
  const std::u16string t = anno_test::u16(utf8);
  r.list.data.text = new nuk::WString(reinterpret_cast<const uint16_t*>(t.c_str()));
  r.list.flags = kTempTextFlag;
  return r;
}

inline uint64_t recordHandle(uint64_t doc) {
  uint64_t h = 0;
  EXPECT_EQ(ANERR_OK, GetAnnoFromDoc(doc, &h));
  return h;
}

inline uint32_t insert(uint64_t doc, uint16_t type, VTRANNOTYPES r, bool verbatim = false) {
  return insertListEntry(recordHandle(doc), type, &r, verbatim ? 1 : 0);
}

struct EntryView {
  uint32_t slot;
  uint16_t type;
  ANNOPOS start;
  ANNOPOS end;
  std::string text;  // type 5
  uint64_t userData;
  uint32_t annoId;
};

struct HeaderView {
  uint32_t count, capacity, head, tail, freeHead, freeTail;
  uint16_t full, hasInserts;
};

inline std::vector<EntryView> chain(uint64_t doc) {
  std::vector<EntryView> out;
  DocRecord rec(doc);
  if (!rec.ok() || rec->hList == 0) return out;
  BlockLock<ANNOLIST> list(rec->hList);
  for (uint32_t s = list->head; s != kNone; s = listEntry(list.get(), s).next) {
    const ANNOLISTENTRY& e = listEntry(list.get(), s);
    EntryView v{s,
                e.type,
                e.anno.list.start,
                e.anno.list.end,
                "",
                e.anno.list.userData,
                e.anno.list.annoId};
    if (e.type == ANTYPE_INSERTTEXT && e.anno.list.data.text != nullptr)
      v.text = anno_test::u8(insertedTextOf(e.anno)->chars());
    out.push_back(v);
  }
  return out;
}

using fuzz::samePos;

inline bool sameEntries(const std::vector<EntryView>& a, const std::vector<EntryView>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const EntryView& x = a[i];
    const EntryView& y = b[i];
    if (x.slot != y.slot || x.type != y.type || !samePos(x.start, y.start) ||
        !samePos(x.end, y.end) || x.text != y.text || x.userData != y.userData ||
        x.annoId != y.annoId)
      return false;
  }
  return true;
}

// Characters inserted at a place (item and character id), from the list
// itself: the sizes of the place's insertions.
inline uint32_t placeChars(uint64_t doc, uint32_t item, uint32_t ch) {
  return fuzz::placeChars(doc, item, ch);
}

inline std::string posText(const ANNOPOS& p) {
  std::string s = "(" + std::to_string(p.itemId) + "," +
                  (p.charId == ANPOS_NONE ? std::string("*") : std::to_string(p.charId));
  if (p.kind == ANPOS_INSERTED) s += "^" + std::to_string(p.textIndex);
  return s + ")";
}

// The chain, one entry a line ("slot: type start-end 'text' #id"), for
// failure messages.
inline std::string describeChain(const std::vector<EntryView>& entries) {
  std::string out;
  for (const EntryView& e : entries) {
    out += std::to_string(e.slot) + ": " + std::to_string(e.type) + " " + posText(e.start) + "-" +
           posText(e.end);
    if (e.type == ANTYPE_INSERTTEXT) out += " '" + e.text + "'";
    out += " #" + std::to_string(e.annoId) + "\n";
  }
  return out;
}

inline HeaderView header(uint64_t doc) {
  DocRecord rec(doc);
  HeaderView h{};
  if (!rec.ok() || rec->hList == 0) return h;
  BlockLock<ANNOLIST> list(rec->hList);
  h = HeaderView{list->count,    list->capacity, list->head, list->tail,
                 list->freeHead, list->freeTail, list->full, list->hasInserts};
  return h;
}

// The seeds a randomized test runs with: `fixed`, unless the environment
// variable ANNO_RANDOM_SEEDS names others ("7", "1-200" or "2,7,9"), so
// that a long search for faults needs no rebuild.
inline std::vector<uint32_t> randomSeeds(std::vector<uint32_t> fixed) {
  const char* env = std::getenv("ANNO_RANDOM_SEEDS");
  if (env == nullptr || *env == '\0') return fixed;
  std::vector<uint32_t> out;
  const std::string given(env);
  size_t at = 0;
  while (at < given.size()) {
    size_t end = given.find(',', at);
    if (end == std::string::npos) end = given.size();
    const std::string part = given.substr(at, end - at);
    const size_t dash = part.find('-');
    const uint32_t first = static_cast<uint32_t>(std::strtoul(part.c_str(), nullptr, 10));
    const uint32_t last =
        dash == std::string::npos
            ? first
            : static_cast<uint32_t>(std::strtoul(part.c_str() + dash + 1, nullptr, 10));
    for (uint64_t s = first; s <= last; ++s) out.push_back(static_cast<uint32_t>(s));
    at = end + 1;
  }
  return out.empty() ? fixed : out;
}

// Steps of a randomized test: `fixed`, or ANNO_RANDOM_STEPS when set.
inline int randomSteps(int fixed) {
  const char* env = std::getenv("ANNO_RANDOM_STEPS");
  const int n = env != nullptr ? std::atoi(env) : 0;
  return n > 0 ? n : fixed;
}

}  // namespace store_test

#define EXPECT_POS(expected, actual) EXPECT_TRUE(::store_test::samePos((expected), (actual)))

#endif  // ANNO_TESTS_STORE_STORE_LIST_SUPPORT_H
