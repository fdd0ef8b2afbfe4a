// The block index of the annotation list.
#include "store/list_index.h"

#include <cstdlib>

#include "document/anno_doc.h"

namespace {
constexpr uint32_t kIndexBuckets = 64;
constexpr uint64_t kBlockStep = 256;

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
    const uint32_t s = known->value;
    const ANNOPOS& sStart = listEntry(entries, s).anno.list.start;
    if (ANCompPos(&e.anno.list.start, &sStart) < 0) {
      put(block, slot);
      continue;
    }
    // Equal or later start: e becomes the block's first only when it
    // precedes s in the chain among entries of the same start.
    uint32_t cur = e.next;
    while (cur != kNone && cur != s) {
      if (ANCompPos(&listEntry(entries, cur).anno.list.start, &sStart) != 0) break;
      cur = listEntry(entries, cur).next;
    }
    if (cur == s) put(block, slot);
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
