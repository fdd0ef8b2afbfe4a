// Placement of annotations (being written).
#include "add/placement.h"

uint32_t placeAnno(uint64_t, uint16_t, VTRANNOTYPES*, uint16_t) {
  return ANERR_FAILED;
}
