// The area tracker and the exported functions that walk and order area
// annotations.
#include "area/area_tracker.h"

#include <cstring>

#include "area/area_anno_list.h"
#include "document/anno_doc.h"
#include "document/guard.h"

// Walks a document's area records one at a time, passing on those that meet a rectangle test.
// ANStartAreaAnnoTrack creates the tracker, ANNextAreaAnno advances it until it yields null, and
// ANEndAreaAnnoTrack deletes it. The tracker reads the list in place, so the list must stay alive
// until the walk ends. ANCompAreaPos stands apart and orders two positions.
AreaAnnoTracker::AreaAnnoTracker(AreaAnnoList* list, const void* query, uint32_t mode)
    : list_(list), query_(), mode_(mode), iter_(list_) {
  // The copy lets the caller reuse its buffer once the walk has started.
  std::memcpy(&query_, query, sizeof query_);
}

const VTRANNOTYPES* AreaAnnoTracker::nextAnno() {
  while (iter_.hasNext()) {
    const VTRANNOTYPES* rec = iter_.next();
    if (rec != nullptr && passes(rec->area)) return rec;
  }
  return nullptr;
}

// The sums are taken in 64 bits so that a rectangle reaching past 2^32
// does not wrap around and land inside the query.
bool AreaAnnoTracker::passes(const ANNOAREARECORD& r) const {
  const uint64_t x = r.left, y = r.top;
  const uint64_t right = x + r.width, bottom = y + r.height;
  const uint64_t qx = query_.left, qy = query_.top;
  const uint64_t qright = qx + query_.width, qbottom = qy + query_.height;
  switch (mode_) {
    case kInside:
      // Shared borders count as inside: for a query with left 10 and width 20, a record at left 10
      // passes with width 20 but not 21.
      return x >= qx && right <= qright && y >= qy && bottom <= qbottom;
    // Each axis is tested alone, so overlap isn't needed: with a query spanning 0 to 100 both
    // ways, a record at left 50, top 500 passes.
    case kEdge: {
      auto within = [](uint64_t v, uint64_t lo, uint64_t hi) { return lo <= v && v <= hi; };
      return within(x, qx, qright) || within(right, qx, qright) || within(y, qy, qbottom) ||
             within(bottom, qy, qbottom);
    }
    default:
      return true;
  }
}

namespace anno {

extern "C" ANNO_API AreaAnnoTracker* ANStartAreaAnnoTrack(uint64_t doc, const void* query,
                                                          uint32_t mode) {
  return guardValue<AreaAnnoTracker*>(nullptr, [&]() -> AreaAnnoTracker* {
    if (query == nullptr) return nullptr;
    DocRecord rec(doc);
    if (!rec.ok() || rec->areaList == nullptr) return nullptr;
    return new AreaAnnoTracker(rec->areaList, query, mode);
  });
}

// A null tracker from a failed start reads as an empty walk here, whereas ANEndAreaAnnoTrack
// answers it with ANERR_BADPARAM.
extern "C" ANNO_API const VTRANNOTYPES* ANNextAreaAnno(uint64_t /*doc*/, AreaAnnoTracker* t) {
  return guardValue<const VTRANNOTYPES*>(
      nullptr, [&]() -> const VTRANNOTYPES* { return t == nullptr ? nullptr : t->nextAnno(); });
}

extern "C" ANNO_API uint32_t ANEndAreaAnnoTrack(uint64_t /*doc*/, AreaAnnoTracker* t) {
  return guardCall([&]() -> uint32_t {
    if (t == nullptr) return ANERR_BADPARAM;
    delete t;
    return ANERR_OK;
  });
}

extern "C" ANNO_API int ANCompAreaPos(const uint32_t* a, const uint32_t* b) {
  // Reading order: page, then top, left, width, height.
  static constexpr int kOrder[] = {0, 2, 1, 3, 4};
  // Null sorts before any position, and two nulls are equal.
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  for (int w : kOrder) {
    if (a[w] != b[w]) return a[w] < b[w] ? -1 : 1;
  }
  return 0;
}

}  // namespace anno
