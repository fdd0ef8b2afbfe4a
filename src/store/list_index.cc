// The block index of the annotation list.
#include "store/list_index.h"

#include "document/anno_doc.h"
#include "store/list_chain.h"

namespace anno {

namespace {
constexpr uint32_t kIndexBuckets = 64;
constexpr uint64_t kBlockStep = 256;

// Whether the entry in `slot` comes before the entry in `other` in the
// chain. Places never decrease along the chain, so different places
// decide; inside one place the order of starts has exceptions (a place's
// plain insertion may stand before positions in its text, entries on an
// insertion's characters on either side of it), so there the chain
// itself decides, walked over the entries of the place.
bool precedes(ANNOLIST* entries, uint32_t slot, uint32_t other) {
  if (slot == other) return false;
  const ANNOPOS& start = listEntry(entries, slot).anno.list.start;
  const int order = comparePlaces(start, listEntry(entries, other).anno.list.start);
  if (order != 0) return order < 0;
  for (uint32_t cur = listEntry(entries, slot).next; cur != kNone;
       cur = listEntry(entries, cur).next) {
    if (cur == other) return true;
    if (comparePlaces(listEntry(entries, cur).anno.list.start, start) != 0) return false;
  }
  return false;
}

bool samePlaceAs(ANNOLIST* entries, uint32_t slot, const ANNOPOS& place) {
  return slot != kNone && samePlace(listEntry(entries, slot).anno.list.start, place);
}

bool touches(const ANNOLISTENTRY& e, uint32_t block) {
  return indexBlockOf(e.anno.list.start.itemId) <= block &&
         block <= indexBlockOf(e.anno.list.end.itemId);
}
}  // namespace

}  // namespace anno

using anno::ANNOLISTENTRY;
using anno::charOrder;
using anno::indexBlockOf;
using anno::isInsertionType;
using anno::kBlockStep;
using anno::kIndexBuckets;
using anno::kNone;
using anno::listEntry;
using anno::precedes;
using anno::samePlaceAs;
using anno::touches;

AnnoListIndex::AnnoListIndex() : HashMap(kIndexBuckets) {}

AnnoListIndex::~AnnoListIndex() = default;

void AnnoListIndex::addAnnoToIndex(ANNOLIST* entries, unsigned slot) {
  ++changes_;
  // The place first: it changes all or nothing, so that the removal that
  // follows a failure below finds the entry's place as it expects.
  addPlace(entries, slot);
  const ANNOLISTENTRY& e = listEntry(entries, slot);
  const uint64_t first = indexBlockOf(e.anno.list.start.itemId);
  const uint64_t last = indexBlockOf(e.anno.list.end.itemId);
  for (uint64_t b = first; b <= last; b += kBlockStep) {
    const uint32_t block = static_cast<uint32_t>(b);
    const Entry* known = lookup(block);
    if (known == nullptr) {
      put(block, slot);
      blocks_.insert(block);
      continue;
    }
    if (precedes(entries, slot, known->value)) put(block, slot);
  }
}

void AnnoListIndex::removeAnnoFromIndex(ANNOLIST* entries, unsigned slot) {
  ++changes_;
  removePlace(entries, slot);
  const ANNOLISTENTRY& e = listEntry(entries, slot);
  const uint64_t first = indexBlockOf(e.anno.list.start.itemId);
  const uint64_t last = indexBlockOf(e.anno.list.end.itemId);
  for (uint64_t b = first; b <= last; b += kBlockStep) {
    const uint32_t block = static_cast<uint32_t>(b);
    try {
      const Entry* known = lookup(block);
      if (known == nullptr || known->value != slot) continue;
      uint32_t cur = e.next;
      for (;;) {
        if (cur == kNone) {
          remove(block);
          blocks_.erase(block);
          break;
        }
        const ANNOLISTENTRY& c = listEntry(entries, cur);
        if (touches(c, block)) {
          put(block, cur);
          break;
        }
        if (indexBlockOf(c.anno.list.start.itemId) > block) {
          remove(block);
          blocks_.erase(block);
          break;
        }
        cur = c.next;
      }
    } catch (const nuk::Exception&) {
      // An absent block needs no removal.
    }
  }
}

unsigned AnnoListIndex::firstAnnoFromBlock(unsigned itemId) const {
  const uint32_t block = indexBlockOf(itemId);
  const Entry* known = lookup(block);
  if (known != nullptr) return known->value;
  const auto above = blocks_.upper_bound(block);
  if (above == blocks_.end()) return kNone;
  known = lookup(*above);
  return known != nullptr ? known->value : kNone;
}

AnnoListIndex::PlaceKey AnnoListIndex::keyOf(const ANNOPOS& p) {
  return uint64_t{p.itemId} << 32 | charOrder(p.charId);
}

// The entry is linked: it is the first of its place when the entry before
// it stands at another place, the last when the entry after it does.
// Either nothing changes (when a set cannot grow) or all of it.
void AnnoListIndex::addPlace(ANNOLIST* entries, unsigned slot) {
  const ANNOLISTENTRY& e = listEntry(entries, slot);
  const ANNOPOS& start = e.anno.list.start;
  // An entry linked at the tail (the common case) has the greatest place.
  const auto hint = e.next == kNone ? places_.end() : places_.lower_bound(keyOf(start));
  const size_t before = places_.size();
  const auto it = places_.try_emplace(hint, keyOf(start), PlaceEntries{slot, slot});
  const bool fresh = places_.size() != before;
  if (isInsertionType(e.type)) {
    try {
      insertions_.emplace(keyOf(start), slot);
    } catch (...) {
      if (fresh) places_.erase(it);
      throw;
    }
  }
  if (fresh) return;
  if (!samePlaceAs(entries, e.prev, start)) it->second.first = slot;
  if (!samePlaceAs(entries, e.next, start)) it->second.last = slot;
}

// The entry is still linked; its neighbours at the place take its part.
// An entry whose addition failed finds nothing of its own to take.
void AnnoListIndex::removePlace(ANNOLIST* entries, unsigned slot) {
  const ANNOLISTENTRY& e = listEntry(entries, slot);
  const ANNOPOS& start = e.anno.list.start;
  insertions_.erase(std::make_pair(keyOf(start), static_cast<uint32_t>(slot)));
  const auto it = places_.find(keyOf(start));
  if (it == places_.end()) return;
  PlaceEntries& place = it->second;
  if (place.first == slot && place.last == slot) {
    places_.erase(it);
    return;
  }
  if (place.first == slot) place.first = e.next;
  if (place.last == slot) place.last = e.prev;
}

unsigned AnnoListIndex::lastAtOrBefore(const ANNOPOS& p) const {
  auto it = places_.upper_bound(keyOf(p));
  if (it == places_.begin()) return kNone;
  return (--it)->second.last;
}

unsigned AnnoListIndex::firstAt(const ANNOPOS& p) const {
  const auto it = places_.find(keyOf(p));
  return it == places_.end() ? kNone : it->second.first;
}

unsigned AnnoListIndex::firstAtInsertionPlaceAfter(const ANNOPOS& p) const {
  const auto it = insertions_.upper_bound(std::make_pair(keyOf(p), kNone));
  if (it == insertions_.end()) return kNone;
  const auto place = places_.find(it->first);
  return place == places_.end() ? kNone : place->second.first;
}

int AnnoListIndex::keyCompare(const void* a, const void* b) {
  const unsigned x = *static_cast<const unsigned*>(a);
  const unsigned y = *static_cast<const unsigned*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}
