// Building and caching section maps: sizing a section from the chunker's
// run information, opening the second view of the document once, and
// reading the section's content to learn each character's item.
#include "track/section_map.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/services.h"

namespace {

SectionMapAllocFn g_sectionMapAlloc = std::malloc;

constexpr uint32_t kViewOverChunker = 18;  // DAOpenDocument kind: a view over a chunker
constexpr uint32_t kRunInfoChars = 2;      // run's main character id range
constexpr uint32_t kRunInfoSecond = 9;     // run's second numbering range
constexpr uint32_t kRunInfoNoRange = 37;   // kind 9 answer: the run has none
constexpr uint32_t kMaxEntries = 0x7FFFFFFFu;  // keeps 2 bytes a character within u32

// Whether an attribute region of this value carries no delivered text.
bool hidesText(uint32_t attr) {
  return attr == CAATTR_HIDDEN || attr == (CAATTR_HIDDEN | 0x20000u) ||
         attr == CAATTR_NOTEXT;
}

// Adds the size of one (first, last) range of character ids to *n; a range
// starting with all ones is absent. False for a range that ends before it
// starts.
bool addRange(const CHINFO& info, uint64_t* n) {
  if (info.word[0] == kNone) return true;
  if (info.word[1] < info.word[0]) return false;
  *n += static_cast<uint64_t>(info.word[1]) - info.word[0] + 1;
  return true;
}

// The number of character ids of the section, over both numberings; 0
// when the chunker cannot describe the section (no map is filled then).
uint64_t mapEntries(uint64_t chunker, uint16_t section) {
  const uint32_t sid = sectionId(section);
  CHINFO info;
  uint32_t index = 0;
  for (;; ++index) {
    if (CHGetSectionInfo(chunker, index, &info) != 0) return 0;
    if (info.word[2] >= sid) break;
  }
  uint32_t run = 0;
  if (CHGetRunFromItemId(chunker, sid, &run) != 0) return 0;
  CHINFO chars = {{kNone, kNone, 0, 0}};
  CHINFO second = {{kNone, kNone, 0, 0}};
  if (CHGetRunInfo(chunker, run, kRunInfoChars, &chars) != 0) return 0;
  const uint32_t rc = CHGetRunInfo(chunker, run, kRunInfoSecond, &second);
  if (rc != 0 && rc != kRunInfoNoRange) return 0;
  if (rc == kRunInfoNoRange) second.word[0] = kNone;
  if (chars.word[0] == kNone && second.word[0] == kNone) return 0;
  uint32_t itemId = 0;
  CHITEM item;
  if (CHGetItemId(chunker, 1, index, &itemId) != 0 ||
      CHGetItem(chunker, 1, itemId, &item, 0) != 0)
    return 0;
  uint64_t n = 0;
  if (!addRange(chars, &n) || !addRange(second, &n)) return 0;
  return n;
}

// Opens the second view and its content when they are not open yet.
// Returns 18 when the content cannot be opened (the view is then closed
// and never tried again); 0 otherwise, whether or not content is open.
uint32_t openContent(ANNODOC* doc, CAREADRECORD* rec) {
  if ((doc->viewFailed & 0x1u) != 0 || doc->hContent != 0) return ANERR_OK;
  if (doc->hView == 0) {
    uint64_t chunker = doc->hChunker;
    uint64_t view = 0;
    if (DAOpenDocument(&view, kViewOverChunker, &chunker, 0) != 0) return ANERR_OK;
    doc->hView = view;
  }
  uint32_t charSet = doc->charSet;
  if (DASetOption(doc->hView, DAOPT_VIEWCHARSET, &charSet, sizeof charSet) != 0)
    return ANERR_OK;
  uint64_t content = 0;
  if (CAOpenContent(doc->hView, &content) != 0) {
    DACloseDocument(doc->hView);
    doc->hView = 0;
    doc->viewFailed |= 0x1u;
    return ANERR_FAILED;
  }
  doc->hContent = content;
  CAReadFirst(content, rec);  // primes the reader; what it read is not used
  return ANERR_OK;
}

// Reads the section's content and fills m.map with the item index of each
// character, up to n entries. Text that the content does not deliver
// (hidden regions, chunks without text) is zero-filled in the scratch
// buffer instead.
uint32_t readSection(ANNODOC* doc, ANNOSECTIONMAP& m, uint32_t n,
                     unsigned char* scratch, CAREADRECORD* rec) {
  const uint32_t sid = sectionId(m.section);
  const CAPOSITION at = {sid, kNone, 0, 0};
  const uint32_t rc = CASeek(doc->hContent, &at);
  if (rc == kSeekFailed) return kSeekFailed;
  if (rc != 0 || m.map == nullptr) return ANERR_OK;

  rec->size = sizeof *rec;
  rec->zero = 0;
  rec->room = 2 * n;
  rec->buffer = scratch;
  uint32_t hiddenDepth = 0;  // attribute regions without delivered text still open
  while (CAReadNext(doc->hContent, rec) == 0 && rec->type != CAREC_END) {
    if (rec->type == CAREC_ATTRSTART && hidesText(rec->attr)) {
      ++hiddenDepth;
    } else if (rec->type == CAREC_ATTREND && hidesText(rec->attr)) {
      if (hiddenDepth > 0) --hiddenDepth;
    } else if (rec->type == CAREC_TEXT) {
      const uint32_t c = rec->chars;
      appendMapEntries(m, n, c, rec->itemId - sid);

      const bool undelivered = hiddenDepth > 0 || (rec->attr & CAATTR_NOTEXT) != 0;
      uint64_t bytes = undelivered
                           ? uint64_t{c} * (rec->charSet == CACHARSET_UNICODE ? 2 : 1)
                           : rec->written;
      bytes = std::min<uint64_t>(bytes, rec->room);
      if (undelivered) std::memset(rec->buffer, 0, bytes);
      rec->buffer = static_cast<unsigned char*>(rec->buffer) + bytes;
      rec->room -= static_cast<uint32_t>(bytes);
    }
  }
  return ANERR_OK;
}

}  // namespace

void appendMapEntries(ANNOSECTIONMAP& m, uint32_t capacity, uint32_t chars,
                      uint32_t itemIndex) {
  const uint32_t fill = std::min(chars, capacity - m.count);
  std::fill_n(m.map + m.count, fill, itemIndex);
  m.count += fill;
}

SectionMapAllocFn setSectionMapAllocator(SectionMapAllocFn fn) {
  SectionMapAllocFn old = g_sectionMapAlloc;
  g_sectionMapAlloc = fn != nullptr ? fn : std::malloc;
  return old;
}

uint32_t loadSectionMap(ANNODOC* doc, uint16_t section) {
  ANNOSECTIONMAP& cur = doc->sectionMap;
  ANNOSECTIONMAP& prev = doc->prevSectionMap;
  if (prev.section == section) std::swap(cur, prev);
  if (cur.section == section) return ANERR_OK;

  // Without the section's start nothing could be mapped; leave the cache
  // as it is rather than start a map on a wrong base.
  uint32_t base = 0;
  if (CHGetItemCountById(doc->hChunker, 2, sectionId(section), &base) != 0)
    return ANERR_NOTFOUND;

  std::free(prev.map);
  prev = cur;
  cur = ANNOSECTIONMAP{section, nullptr, 0, base};

  const uint64_t n = mapEntries(doc->hChunker, section);
  unsigned char* scratch = nullptr;
  if (n > 0) {
    if (n <= kMaxEntries) {
      cur.map = static_cast<uint32_t*>(g_sectionMapAlloc(n * sizeof(uint32_t)));
      scratch = static_cast<unsigned char*>(g_sectionMapAlloc(2 * n));
    }
    if (cur.map == nullptr || scratch == nullptr) {
      std::free(cur.map);
      std::free(scratch);
      cur.map = nullptr;
      return ANERR_ALLOCFAILED;
    }
  }

  CAREADRECORD rec;
  std::memset(&rec, 0, sizeof rec);
  uint32_t rc = openContent(doc, &rec);
  if (rc == ANERR_OK && doc->hContent != 0)
    rc = readSection(doc, cur, static_cast<uint32_t>(n), scratch, &rec);
  std::free(scratch);
  if (cur.count == 0) {
    // An empty map holds no array, so every later lookup in the section
    // sees the same empty map.
    std::free(cur.map);
    cur.map = nullptr;
  }
  return rc;
}
