// Building and caching section maps: finding a section in the table of
// sections, sizing it from the chunker's run information, opening the
// second view of the document once, and reading the section's content to
// learn each character's item.
#include "mapping/section_map.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "anno/host.h"
#include "host/block_lock.h"
#include "host/host_block.h"

namespace anno {

namespace {

// Storage of a map while it is read, in a host block like the module's
// other blocks: allocated and pinned here, freed on every exit. A size of
// 0 asks for nothing; one beyond the host's u32 sizes gives no block, as a
// failed allocation does.
class MapBlock {
 public:
  explicit MapBlock(uint64_t bytes)
      : block_(bytes != 0 && bytes <= UINT32_MAX ? HostBlock::allocate(static_cast<uint32_t>(bytes))
                                                 : HostBlock()),
        lock_(block_.handle()) {}

  // Null when the block could not be allocated or pinned.
  unsigned char* get() const { return lock_.get(); }

 private:
  HostBlock block_;  // freed after lock_ ends
  BlockLock<unsigned char> lock_;
};

constexpr uint32_t kViewOverChunker = 18;  // DAOpenDocument kind: a view over a chunker
constexpr uint32_t kRunInfoChars = 2;      // run's main character id range
constexpr uint32_t kRunInfoSecond = 9;     // run's second numbering range
constexpr uint32_t kRunInfoNoRange = 37;   // kind 9 answer: the run has none

// Adds the size of one (first, last) range of character ids to *n; a range
// starting with all ones is absent. False for a range that ends before it
// starts.
bool addRange(const CHINFO& info, uint64_t* n) {
  if (info.word[0] == kNone) return true;
  if (info.word[1] < info.word[0]) return false;
  *n += static_cast<uint64_t>(info.word[1]) - info.word[0] + 1;
  return true;
}

// The number of character ids of the section of index `index`, over both
// numberings, in *n (0: the section holds no character). A failing
// chunker call gives its code; a range that ends before it starts gives 18.
uint32_t mapEntries(uint64_t chunker, uint16_t section, uint32_t index, uint64_t* n) {
  *n = 0;
  const uint32_t sid = sectionId(section);
  uint32_t run = 0;
  uint32_t rc = CHGetRunFromItemId(chunker, sid, &run);
  if (rc != 0) return rc;
  CHINFO chars = {{kNone, kNone, 0, 0}};
  CHINFO second = {{kNone, kNone, 0, 0}};
  rc = CHGetRunInfo(chunker, run, kRunInfoChars, &chars);
  if (rc != 0) return rc;
  rc = CHGetRunInfo(chunker, run, kRunInfoSecond, &second);
  if (rc != 0 && rc != kRunInfoNoRange) return rc;
  if (rc == kRunInfoNoRange) second.word[0] = kNone;
  if (chars.word[0] == kNone && second.word[0] == kNone) return ANERR_OK;
  uint32_t itemId = 0;
  CHITEM item;
  rc = CHGetItemId(chunker, 1, index, &itemId);
  if (rc == 0) rc = CHGetItem(chunker, 1, itemId, &item, 0);
  if (rc != 0) return rc;
  if (!addRange(chars, n) || !addRange(second, n)) return ANERR_FAILED;
  return ANERR_OK;
}

// Opens the second view and its content when they are not open yet; a
// failing call gives its code (a view whose content cannot be opened is
// closed again, so the next map tries afresh).
uint32_t openContent(ANNODOC* doc, CAREADRECORD* rec) {
  if (doc->hContent != 0) return ANERR_OK;
  if (doc->hView == 0) {
    uint64_t chunker = doc->hChunker;
    uint64_t view = 0;
    const uint32_t rc = DAOpenDocument(&view, kViewOverChunker, &chunker, 0);
    if (rc != 0) return rc;
    doc->hView = view;
  }
  uint32_t charSet = doc->charSet;
  uint32_t rc = DASetOption(doc->hView, DAOPT_VIEWCHARSET, &charSet, sizeof charSet);
  if (rc != 0) return rc;
  uint64_t content = 0;
  rc = CAOpenContent(doc->hView, &content);
  if (rc != 0) {
    DACloseDocument(doc->hView);
    doc->hView = 0;
    return rc;
  }
  doc->hContent = content;
  CAReadFirst(content, rec);  // primes the reader; what it read is not used
  return ANERR_OK;
}

// Reads the section's content and fills m.map with the item index of each
// character, up to n entries. Text that the content does not deliver
// (hidden regions, chunks without text) is zero-filled in the scratch
// buffer instead. A failing seek or read gives its code.
uint32_t readSection(ANNODOC* doc, ANNOSECTIONMAP& m, uint32_t n, unsigned char* scratch,
                     CAREADRECORD* rec) {
  const uint32_t sid = sectionId(m.section);
  const CAPOSITION at = {sid, kNone, 0, 0};
  uint32_t rc = CASeek(doc->hContent, &at);
  if (rc != 0) return rc;

  rec->size = sizeof *rec;
  rec->zero = 0;
  rec->room = 2 * n;
  rec->buffer = scratch;
  uint32_t hiddenDepth = 0;  // attribute regions without delivered text still open
  while ((rc = CAReadNext(doc->hContent, rec)) == 0 && rec->type != CAREC_END) {
    if (rec->type == CAREC_ATTRSTART && contentHidesText(rec->attr)) {
      ++hiddenDepth;
    } else if (rec->type == CAREC_ATTREND && contentHidesText(rec->attr)) {
      if (hiddenDepth > 0) --hiddenDepth;
    } else if (rec->type == CAREC_TEXT) {
      const uint32_t c = rec->chars;
      appendMapEntries(m, n, c, rec->itemId - sid);

      const bool undelivered = hiddenDepth > 0 || (rec->attr & CAATTR_NOTEXT) != 0;
      uint64_t bytes =
          undelivered ? uint64_t{c} * (rec->charSet == CACHARSET_UNICODE ? 2 : 1) : rec->written;
      bytes = std::min<uint64_t>(bytes, rec->room);
      if (undelivered) std::memset(rec->buffer, 0, bytes);
      rec->buffer = static_cast<unsigned char*>(rec->buffer) + bytes;
      rec->room -= static_cast<uint32_t>(bytes);
    }
  }
  return rc;
}

}  // namespace

SectionMap::SectionMap(const ANNOSECTIONMAP& read)
    : section_(read.section), base_(read.base), count_(read.count) {
  const uint32_t* const end = read.map + count_;
  for (const uint32_t* at = read.map; at != end;) {
    const uint32_t item = *at;
    runs_.push_back(Run{static_cast<uint32_t>(at - read.map), item});
    at = std::find_if(at, end, [item](uint32_t e) { return e != item; });
  }
  runs_.shrink_to_fit();
}

uint32_t SectionMap::itemAt(uint32_t i) const {
  uint32_t run = kNone;
  return itemAt(i, &run);
}

uint32_t SectionMap::itemAt(uint32_t i, uint32_t* run) const {
  const size_t n = runs_.size();
  for (size_t r = *run; r < n && r <= size_t{*run} + 1 && runs_[r].first <= i; ++r) {
    if (r + 1 == n || i < runs_[r + 1].first) {
      *run = static_cast<uint32_t>(r);
      return runs_[r].item;
    }
  }
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), i,
                                      [](uint32_t k, const Run& r) { return k < r.first; });
  *run = static_cast<uint32_t>(after - runs_.begin()) - 1;
  return std::prev(after)->item;
}

uint32_t SectionMap::firstFromItem(uint32_t j) const {
  for (const Run& r : runs_)
    if (r.item != kNoItemEntry && r.item >= j) return r.first;
  return count_;
}

uint32_t SectionMapCache::lowerIndex(uint32_t sid) const {
  return static_cast<uint32_t>(std::lower_bound(firstItems_.begin(), firstItems_.end(), sid) -
                               firstItems_.begin());
}

bool SectionMapCache::indexOf(uint64_t chunker, uint32_t sid, uint32_t* index, uint32_t* rc) {
  // The table is read in section order: the first index whose first item
  // is not before sid is the section's.
  while (firstItems_.empty() || firstItems_.back() < sid) {
    CHINFO info;
    const uint32_t i = static_cast<uint32_t>(firstItems_.size());
    *rc = CHGetSectionInfo(chunker, i, &info);
    if (*rc != 0) return false;
    firstItems_.push_back(info.word[2]);
    starts_.push_back(nextStart_);
    nextStart_ += info.word[3];
    maps_.emplace_back();
  }
  *index = lowerIndex(sid);
  return true;
}

const SectionMap* SectionMapCache::get(uint16_t section) const {
  const uint32_t i = lowerIndex(sectionId(section));
  if (i == maps_.size() || maps_[i] == nullptr || maps_[i]->section() != section) return nullptr;
  return maps_[i].get();
}

const SectionMap* SectionMapCache::find(uint32_t p, uint32_t* index) const {
  // The section p lies in is the last one starting at or before it.
  const size_t n = starts_.size();
  size_t i = *index;
  if (!(i < n && starts_[i] <= p && (i + 1 == n || p < starts_[i + 1]))) {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), p);
    if (after == starts_.begin()) return nullptr;
    i = static_cast<size_t>(after - starts_.begin()) - 1;
  }
  *index = static_cast<uint32_t>(i);
  const SectionMap* m = maps_[i].get();
  return m != nullptr && m->covers(p) ? m : nullptr;
}

bool contentHidesText(uint32_t attr) {
  return attr == CAATTR_HIDDEN || attr == (CAATTR_HIDDEN | 0x20000u) || attr == CAATTR_NOTEXT;
}

void appendMapEntries(ANNOSECTIONMAP& m, uint32_t capacity, uint32_t chars, uint32_t itemIndex) {
  const uint32_t fill = std::min(chars, capacity - m.count);
  std::fill_n(m.map + m.count, fill, itemIndex);
  m.count += fill;
}

uint32_t loadSectionMap(ANNODOC* doc, uint16_t section, const SectionMap** out) {
  if (doc->sectionMaps == nullptr) doc->sectionMaps = new SectionMapCache();
  SectionMapCache& cache = *doc->sectionMaps;
  *out = cache.get(section);
  if (*out != nullptr) return ANERR_OK;

  // Without the section's start nothing could be mapped; keep nothing
  // rather than a map on a wrong base.
  uint32_t base = 0;
  uint32_t rc = CHGetItemCountById(doc->hChunker, 2, sectionId(section), &base);
  if (rc != 0) return rc;

  uint32_t index = 0;
  if (!cache.indexOf(doc->hChunker, sectionId(section), &index, &rc)) return rc;
  uint64_t n = 0;
  rc = mapEntries(doc->hChunker, section, index, &n);
  const bool sized = rc == ANERR_OK && n > 0;
  MapBlock entries(sized ? n * sizeof(uint32_t) : 0);
  MapBlock scratch(sized ? 2 * n : 0);
  if (sized && (entries.get() == nullptr || scratch.get() == nullptr)) rc = ANERR_ALLOCFAILED;
  ANNOSECTIONMAP read{section, reinterpret_cast<uint32_t*>(entries.get()), 0, base};
  if (rc == ANERR_OK && n > 0) {
    CAREADRECORD rec;
    std::memset(&rec, 0, sizeof rec);
    rc = openContent(doc, &rec);
    if (rc == ANERR_OK) rc = readSection(doc, read, static_cast<uint32_t>(n), scratch.get(), &rec);
  }
  // A map that could not be built whole is not kept: the next mapping in
  // the section builds it again.
  if (rc != ANERR_OK) return rc;
  cache.maps_[index].reset(new SectionMap(read));
  *out = cache.maps_[index].get();
  return ANERR_OK;
}

}  // namespace anno
