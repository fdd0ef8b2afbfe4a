// Where an area annotation lies, in points: its edges converted from the
// record's units, for the writers that place areas and the export model,
// which redacts the characters under an area redaction.
#ifndef ANNO_EXPORT_AREA_RECT_H
#define ANNO_EXPORT_AREA_RECT_H

#include "anno/anno.h"

namespace annoexport {

struct AreaRect {
  double left, top, right, bottom;  // points from the top left of what the area lies on
};

// The area `r` on a surface of `width` by `height` points (percent units
// count from these).
AreaRect areaRect(const ANNOAREARECORD& r, double width, double height);

}  // namespace annoexport

#endif  // ANNO_EXPORT_AREA_RECT_H
