/*
 * Converts the edges of an area record to points by unit, reading width and height as lengths
 * added to left and top: 10 percent left and 50 percent width on 600 points span 60 to 360.
 */
#include "area_rect.h"

namespace annoexport {

namespace {

constexpr double kPxToPt = 72.0 / 96.0;

// Points from an area edge in the record's units.
double points(uint32_t value, uint32_t units, double extent, bool horizontal) {
  switch (units) {
    case ANUNITS_TWIPS:
      return value / 20.0;
    case ANUNITS_PERCENT:
      return extent * value / 100.0;
    case ANUNITS_CELLS:
      // A cell is 48 by 24 pixels, thus 36 by 18 points.
      return value * (horizontal ? 48 : 24) * kPxToPt;
    default:
      return value * kPxToPt;
  }
}

}  // namespace

AreaRect areaRect(const ANNOAREARECORD& r, double width, double height) {
  double left = points(r.left, r.units, width, true);
  double top = points(r.top, r.units, height, false);
  return {left, top, left + points(r.width, r.units, width, true),
          top + points(r.height, r.units, height, false)};
}

}  // namespace annoexport
