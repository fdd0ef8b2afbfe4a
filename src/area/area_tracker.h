// AreaAnnoTracker: one walk over the area annotations that concern a page
// or section rectangle, as an export filter lays it out.
#ifndef ANNO_AREA_AREA_TRACKER_H
#define ANNO_AREA_AREA_TRACKER_H

#include <cstdint>

#include "anno/anno.h"
#include "anno/nuk/array.h"

class AreaAnnoList;

// Outside namespace anno, as the library exports it by this name (tests/abi/).
class ANNO_API AreaAnnoTracker {
 public:
  // Modes of the rectangle test; any other value passes every record.
  static constexpr uint32_t kInside = 1;  // record lies inside the query
  static constexpr uint32_t kEdge = 2;    // one record edge lies in the query's span

  // REQUIRES: list outlives the tracker; query points to 64 bytes whose
  // first five words are an area position (page, left, top, width, height).
  AreaAnnoTracker(AreaAnnoList* list, const void* query, uint32_t mode);

  // The next record (in adding order) that passes the mode's test, or null
  // when the list is exhausted. Null slots are skipped; pages are not
  // compared.
  const VTRANNOTYPES* nextAnno();

 private:
  bool passes(const ANNOAREARECORD& r) const;

  AreaAnnoList* list_;
  ANNOAREAQUERY query_;  // the caller's 64 bytes; only the first five words are read
  uint32_t mode_;
  nuk::ArrayListIterator<VTRANNOTYPES*> iter_;
};

#endif  // ANNO_AREA_AREA_TRACKER_H
