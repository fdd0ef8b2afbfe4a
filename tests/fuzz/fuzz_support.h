// Shared by the fuzz targets: a reader that takes values from the fuzzer's
// bytes, the list check that stops the run with its finding, and a bounded
// walk of a document that tells an endless walk from a long one.
#ifndef ANNO_TESTS_FUZZ_FUZZ_SUPPORT_H
#define ANNO_TESTS_FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "anno/anno.h"
#include "anno/engine.h"
#include "anno/engine_testing.h"
#include "document/anno_doc.h"
#include "store/anno_list.h"
#include "store/list_chain.h"
#include "store/list_check.h"
#include "util/walk_visits.h"

namespace fuzz {

using anno::ANNOLISTENTRY;
using anno::BlockLock;
using anno::checkDocList;
using anno::DocRecord;
using anno::insertionSize;
using anno::isInsertionType;
using anno::kNone;
using anno::listEntry;

// Values taken one after the other from the input; zeros once it is used up.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(u8() | (u8() << 8)); }
  uint32_t u32() { return u16() | (static_cast<uint32_t>(u16()) << 16); }
  uint64_t u64() { return u32() | (static_cast<uint64_t>(u32()) << 32); }
  // An index below n (n > 0).
  uint32_t below(uint32_t n) { return (n <= 256 ? u8() : u32()) % n; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

[[noreturn]] inline void finding(const std::string& what) {
  std::fprintf(stderr, "FINDING: %s\n", what.c_str());
  std::abort();
}

inline std::string posText(const ANNOPOS& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%08X:%08X/%u/%u", p.itemId, p.charId, p.kind, p.textIndex);
  return buf;
}

// Stops the run when the list of `doc` is inconsistent or a call left a
// lock held or misused the engine.
inline void checkDoc(uint64_t doc, const char* after) {
  const std::string problem = checkDocList(doc);
  if (!problem.empty()) finding(std::string("list after ") + after + ": " + problem);
  if (EngineHeldLocks() != 0) finding(std::string("lock held after ") + after);
  if (EngineMisuseCount() != 0)
    finding(std::string("engine misuse after ") + after + ": " + EngineLastMisuse());
}

// Characters inserted by the list (marks count one): at the place (item,
// ch), or in the whole document when `anywhere`.
inline uint32_t placeChars(uint64_t doc, uint32_t item, uint32_t ch, bool anywhere = false) {
  DocRecord rec(doc);
  if (!rec.ok() || rec->hList == 0) return 0;
  BlockLock<ANNOLIST> list(rec->hList);
  if (!list) return 0;
  uint32_t n = 0;
  for (uint32_t s = list->head; s != kNone; s = listEntry(list.get(), s).next) {
    const ANNOLISTENTRY& e = listEntry(list.get(), s);
    if (isInsertionType(e.type) &&
        (anywhere || (e.anno.list.start.itemId == item && e.anno.list.start.charId == ch)))
      n += insertionSize(e);
  }
  return n;
}

inline uint32_t insertedChars(uint64_t doc) { return placeChars(doc, 0, 0, true); }

// Items and character positions of the document: what a walk can visit
// besides inserted text.
inline uint64_t documentPositions(uint64_t doc) {
  uint32_t sections = 0;
  if (EngineSectionCount(doc, &sections) != 0) return 0;
  uint64_t n = 0;
  for (uint32_t s = 0; s < sections; ++s) {
    uint32_t type = 0, items = 0, chars = 0;
    if (EngineSectionInfo(doc, s, &type, &items, &chars) == 0) n += items + chars;
  }
  return n;
}

inline bool samePos(const ANNOPOS& a, const ANNOPOS& b) {
  return a.itemId == b.itemId && a.charId == b.charId && a.kind == b.kind &&
         a.textIndex == b.textIndex;
}

// Walks the document as an export filter does (tracking, inserted text)
// and returns the positions visited. A walk longer than every position
// the document and its list hold, plus a margin, goes on for as long
// again remembering its positions: ANNextPos depends on the position
// alone, so a position seen twice proves the walk endless, and so does
// a walk that still has not ended after twice the bound.
inline std::vector<ANNOPOS> boundedWalk(uint64_t doc, bool trackAnnos = true) {
  std::vector<ANNOPOS> visited;
  const uint64_t bound = documentPositions(doc) + insertedChars(doc) + 64;
  ANNOTRACK track;
  ANNOTEXTTRACK text;
  ANNOPOS pos = {0, ANPOS_NONE, 0, 0};
  ANNOPOS next;
  const uint32_t tracking = trackAnnos ? ANStartAnnoTrack(doc, &pos, &track) : 0;
  if (ANStartAnnoTextTrack(doc, &text) != ANERR_OK) {
    if (tracking != 0) ANEndAnnoTrack(doc, &track);
    return visited;
  }
  std::set<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>> seen;
  for (uint64_t step = 0;; ++step) {
    if (tracking != 0) ANTrackAnno(doc, &pos, &track);
    if (ANIsAnnoTextPos(&pos)) {
      uint16_t ch = 0;
      ANGetAnnoText(doc, &text, &pos, &ch);
    }
    visited.push_back(pos);
    if (step >= bound) {
      if (!seen.insert({pos.itemId, pos.charId, pos.kind, pos.textIndex}).second)
        finding("endless walk: position " + posText(pos) + " again after " + std::to_string(step) +
                " steps");
      if (step >= 2 * bound)
        finding("walk still going after " + std::to_string(step) + " steps at " + posText(pos));
    }
    if (ANNextPos(doc, &pos, &next, 0) != ANERR_OK) break;
    pos = next;
  }
  ANEndAnnoTextTrack(doc, &text);
  if (tracking != 0) ANEndAnnoTrack(doc, &track);
  return visited;
}

// Walks the document both ways, the plain walk and the walk by runs (with
// and without tracking), and stops the run with a finding at the first
// position where they differ. Both stop at the bound of boundedWalk.
inline void checkRunWalk(uint64_t doc) {
  const size_t bound = documentPositions(doc) + insertedChars(doc) + 64;
  const ANNOPOS start = {0, ANPOS_NONE, 0, 0};
  for (const bool tracking : {true, false}) {
    const walk_visits::Walk plain = walk_visits::plainWalk(doc, start, tracking, 0, bound);
    std::string fault;
    const walk_visits::Walk runs = walk_visits::runWalk(doc, start, tracking, 0, bound, &fault);
    if (!fault.empty()) finding("walk by runs: " + fault);
    const std::string difference = walk_visits::firstDifference(plain, runs);
    if (!difference.empty()) finding("walk by runs: " + difference);
  }
}

// A file of the source tree (empty when it cannot be read).
inline std::string readSourceFile(const char* relative) {
  std::string path = std::string(ANNO_SOURCE_DIR) + "/" + relative;
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

}  // namespace fuzz

#endif  // ANNO_TESTS_FUZZ_FUZZ_SUPPORT_H
