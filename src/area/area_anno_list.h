// AreaAnnoList: the document's area annotations (types 8 and 9) in the
// order they were added. They cover rectangles of pages or sections, so
// they live apart from the position-ordered list.
#ifndef ANNO_AREA_AREA_ANNO_LIST_H
#define ANNO_AREA_AREA_ANNO_LIST_H

#include "anno/anno.h"
#include "anno/nuk/array.h"

// Outside namespace anno, as the library exports it by this name (tests/abi/).
class ANNO_API AreaAnnoList : public nuk::ArrayList<VTRANNOTYPES*> {
 public:
  // An array of 5 null slots, no records.
  AreaAnnoList();
  // Frees every record (stamp names included) and the array.
  ~AreaAnnoList() override;

  // Appends `rec` and takes ownership of it. The array grows when the new
  // count reaches its length, so one slot always stays free.
  // REQUIRES: rec was allocated with `new VTRANNOTYPES`; for type 9 its
  // stampName (when set) with new char[].
  void addAnno(VTRANNOTYPES* rec);

  // Frees the record at `i` (its stamp name first, for type 9) and moves
  // the records behind it down by one. Throws nuk::Exception 137
  // "ArrayList.get(): invalid parameter" for i outside 0 .. size()-1.
  void removeAnno(int i);

 private:
  static void freeRecord(VTRANNOTYPES* rec);
};

#endif  // ANNO_AREA_AREA_ANNO_LIST_H
