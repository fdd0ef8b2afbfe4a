// The block index of the annotation list.
#include "store/list_index.h"

#include <cstdlib>

#include "document/anno_doc.h"
#include "store/list_chain.h"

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

bool touches(const ANNOLISTENTRY& e, uint32_t block) {
  return indexBlockOf(e.anno.list.start.itemId) <= block &&
         block <= indexBlockOf(e.anno.list.end.itemId);
}
}  // namespace

AnnoListIndex::AnnoListIndex() : HashMap(kIndexBuckets) {}

AnnoListIndex::~AnnoListIndex() = default;

void AnnoListIndex::addAnnoToIndex(ANNOLIST* entries, unsigned slot) {
  const ANNOLISTENTRY& e = listEntry(entries, slot);
  const uint64_t first = indexBlockOf(e.anno.list.start.itemId);
  const uint64_t last = indexBlockOf(e.anno.list.end.itemId);
  for (uint64_t b = first; b <= last; b += kBlockStep) {
    const uint32_t block = static_cast<uint32_t>(b);
    const Entry* known = lookup(block);
    if (known == nullptr) {
      put(block, slot);
      continue;
    }
    if (precedes(entries, slot, known->value)) put(block, slot);
  }
}

void AnnoListIndex::removeAnnoFromIndex(ANNOLIST* entries, unsigned slot) {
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
          break;
        }
        const ANNOLISTENTRY& c = listEntry(entries, cur);
        if (touches(c, block)) {
          put(block, cur);
          break;
        }
        if (indexBlockOf(c.anno.list.start.itemId) > block) {
          remove(block);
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
  if (count == 0) return kNone;
  unsigned* all = keys();
  std::qsort(all, count, sizeof(unsigned), keyCompare);
  unsigned answer = kNone;
  for (uint32_t i = 0; i < count; ++i) {
    if (all[i] > block) {
      if (all[i] != kNone) answer = lookup(all[i])->value;
      break;
    }
  }
  delete[] all;
  return answer;
}

int AnnoListIndex::keyCompare(const void* a, const void* b) {
  const unsigned x = *static_cast<const unsigned*>(a);
  const unsigned y = *static_cast<const unsigned*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}
