// The list consistency check used by the tests after every change.
#include "store/list_check.h"

#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "document/anno_doc.h"
#include "store/list_chain.h"
#include "store/list_index.h"
#include "store/text_store.h"

namespace anno {

namespace {

std::string posText(const ANNOPOS& p) {
  std::ostringstream s;
  s << "(" << p.itemId << "," << p.charId << "," << p.kind << "," << p.textIndex << ")";
  return s.str();
}

std::string slotText(uint32_t slot) { return "slot " + std::to_string(slot); }

std::string checkChains(ANNOLIST* list, std::vector<uint32_t>* chain) {
  const uint32_t cap = list->capacity;
  std::vector<char> seen(cap, 0);
  uint32_t prev = kNone;
  for (uint32_t s = list->head; s != kNone; s = listEntry(list, s).next) {
    if (s >= cap) return "chain reaches " + slotText(s) + " beyond capacity " + std::to_string(cap);
    if (seen[s]) return "chain visits " + slotText(s) + " twice";
    seen[s] = 1;
    const ANNOLISTENTRY& e = listEntry(list, s);
    if (e.prev != prev)
      return slotText(s) + " has prev " + std::to_string(e.prev) + ", expected " +
             std::to_string(prev);
    if (e.type < 1 || e.type > 7) return slotText(s) + " has type " + std::to_string(e.type);
    chain->push_back(s);
    prev = s;
  }
  if (list->tail != prev)
    return "tail is " + std::to_string(list->tail) + ", chain ends at " + std::to_string(prev);
  if (chain->size() != list->count)
    return "chain holds " + std::to_string(chain->size()) + " entries, count is " +
           std::to_string(list->count);
  uint32_t freeCount = 0;
  prev = kNone;
  for (uint32_t s = list->freeHead; s != kNone; s = listEntry(list, s).next) {
    if (s >= cap) return "free chain reaches " + slotText(s) + " beyond capacity";
    if (seen[s])
      return "free chain visits " + slotText(s) + (seen[s] == 1 ? ", which is in use" : " twice");
    seen[s] = 2;
    if (listEntry(list, s).prev != prev) return "free " + slotText(s) + " has a wrong prev";
    prev = s;
    ++freeCount;
  }
  if (list->freeTail != prev)
    return "freeTail is " + std::to_string(list->freeTail) + ", free chain ends at " +
           std::to_string(prev);
  if (freeCount + list->count != cap)
    return std::to_string(freeCount) + " free and " + std::to_string(list->count) +
           " used slots, capacity " + std::to_string(cap);
  return "";
}

// The position of an entry's first character: its start, but for an
// insertion the first of its own characters. An insertion inside inserted
// text stores the index after its characters; a place's plain insertion
// (its last) stands for the characters after those of the insertions
// before it.
ANNOPOS firstCharStart(const ANNOLISTENTRY& e, uint32_t charsBefore) {
  ANNOPOS p = e.anno.list.start;
  if (!isInsertionType(e.type)) return p;
  if (p.kind == ANPOS_INSERTED) {
    p.textIndex -= insertionSize(e);
  } else {
    p.kind = ANPOS_INSERTED;
    p.textIndex = charsBefore;
  }
  return p;
}

// Along the chain, every start is at or after the first character of the
// entry before it. So entries on an insertion's characters may stand on
// either side of it, and nothing stands behind an insertion that lies
// before its characters. Places never decrease at all: the block index and
// the walks that stop at the first entry of a later place rely on it.
std::string checkOrder(ANNOLIST* list, const std::vector<uint32_t>& chain) {
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> chars;  // by place, so far
  ANNOPOS last{};
  for (size_t i = 0; i < chain.size(); ++i) {
    const ANNOLISTENTRY& e = listEntry(list, chain[i]);
    const ANNOPOS& start = e.anno.list.start;
    if (i > 0) {
      const ANNOPOS& before = listEntry(list, chain[i - 1]).anno.list.start;
      if (comparePlaces(before, start) > 0)
        return slotText(chain[i]) + " starts at " + posText(start) +
               ", a place before that of the entry before it, " + posText(before);
      if (ANCompPos(&last, &start) > 0)
        return slotText(chain[i]) + " starts at " + posText(start) +
               " after an entry whose first character is at " + posText(last);
    }
    if (ANCompPos(&start, &e.anno.list.end) > 0)
      return slotText(chain[i]) + " ends at " + posText(e.anno.list.end) + ", before its start " +
             posText(start);
    if (isInsertionType(e.type)) {
      uint32_t& placeChars = chars[{start.itemId, start.charId}];
      last = firstCharStart(e, placeChars);
      placeChars += insertionSize(e);
    } else {
      last = start;
    }
  }
  return "";
}

std::string checkIndex(ANNOLIST* list, const std::vector<uint32_t>& chain) {
  if (list->index == nullptr) return "the list has no block index";
  // Starts do not go back to an earlier block along the chain (checked
  // before), so the blocks that earlier entries touch from the current
  // start's block on are one run up to the highest end block seen, and
  // the blocks come in increasing order.
  std::vector<std::pair<uint32_t, uint32_t>> expected;  // block, first slot
  bool any = false;
  uint64_t covered = 0;  // the highest block touched so far
  for (uint32_t s : chain) {
    const StoredListRecord& r = listEntry(list, s).anno.list;
    const uint64_t first = indexBlockOf(r.start.itemId);
    const uint64_t lastBlock = indexBlockOf(r.end.itemId);
    const uint64_t from = any && covered >= first ? covered + 256 : first;
    for (uint64_t b = from; b <= lastBlock; b += 256)
      expected.emplace_back(static_cast<uint32_t>(b), s);
    if (!any || lastBlock > covered) covered = lastBlock;
    any = true;
  }
  AnnoListIndex& index = *list->index;
  if (index.size() != expected.size())
    return "block index holds " + std::to_string(index.size()) + " blocks, entries touch " +
           std::to_string(expected.size());
  for (const auto& [block, slot] : expected) {
    if (!index.containsKey(block)) return "block " + std::to_string(block) + " is not indexed";
    const uint32_t got = index.get(block);
    if (got != slot)
      return "block " + std::to_string(block) + " maps to " + slotText(got) +
             ", its first entry is " + slotText(slot);
  }
  return "";
}

std::string checkPlaces(ANNOLIST* list, const std::vector<uint32_t>& chain) {
  struct PlaceState {
    uint32_t chars = 0;
    bool plainSeen = false;
  };
  std::map<std::pair<uint32_t, uint32_t>, PlaceState> places;
  bool anyInsertion = false;
  for (uint32_t s : chain) {
    const ANNOLISTENTRY& e = listEntry(list, s);
    if (!isInsertionType(e.type)) continue;
    anyInsertion = true;
    const StoredListRecord& r = e.anno.list;
    if (e.type == ANTYPE_INSERTTEXT && r.data.text == nullptr)
      return slotText(s) + " inserts no text";
    PlaceState& place = places[{r.start.itemId, r.start.charId}];
    const uint32_t size = insertionSize(e);
    if (r.start.kind == ANPOS_INSERTED) {
      if (place.plainSeen)
        return "insertion in " + slotText(s) + " stands behind its place's plain insertion";
      if (r.start.textIndex != place.chars + size)
        return "insertion in " + slotText(s) + " at " + posText(r.start) + " should end at index " +
               std::to_string(place.chars + size);
    } else {
      if (place.plainSeen) return "second plain insertion at the place of " + slotText(s);
      place.plainSeen = true;
    }
    place.chars += size;
  }
  if (anyInsertion && list->hasInserts == 0)
    return "hasInserts is 0 although the list holds insertions";
  return "";
}

}  // namespace

std::string checkList(ANNOLIST* list) {
  if (list == nullptr) return "no list";
  if (list->count > list->capacity) return "count exceeds capacity";
  std::vector<uint32_t> chain;
  std::string problem = checkChains(list, &chain);
  if (problem.empty()) problem = checkOrder(list, chain);
  if (problem.empty()) problem = checkIndex(list, chain);
  if (problem.empty()) problem = checkPlaces(list, chain);
  return problem;
}

std::string checkDocList(uint64_t doc) {
  DocRecord rec(doc);
  if (!rec.ok())
    return "the document has no annotation record (" + std::to_string(rec.status()) + ")";
  if (rec->hList == 0) return "";
  BlockLock<ANNOLIST> list(rec->hList);
  if (!list) return "the list block cannot be locked";
  std::string problem = checkList(list.get());
  if (!problem.empty() || rec->textStore == nullptr) return problem;
  std::map<const nuk::WString*, unsigned> holders;
  for (uint32_t s = list->head; s != kNone; s = listEntry(list.get(), s).next) {
    const ANNOLISTENTRY& e = listEntry(list.get(), s);
    if (e.type == ANTYPE_INSERTTEXT) ++holders[insertedTextOf(e.anno)];
  }
  for (const auto& [text, n] : holders) {
    if (rec->textStore->useCount(*text) < n)
      return "text held by " + std::to_string(n) + " entries has use count " +
             std::to_string(rec->textStore->useCount(*text));
  }
  return "";
}

}  // namespace anno
