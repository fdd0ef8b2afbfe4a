// Conversion of the public annotation record forms into the stored record
// VTRANNOTYPES. Each type accepts one to four forms, told apart by their
// size field; older forms are widened to the newest one.
#ifndef ANNO_ADD_RECORDS_H
#define ANNO_ADD_RECORDS_H

#include <cstdint>

#include "anno/anno.h"

namespace anno {

// Fills `out` (every field it does not set is zero) from the caller's
// `record` of annotation type `type`. Allocates only the temporary text of
// type 5 (a new nuk::WString, flag kTempTextFlag; a null text is empty)
// and the stampName copy of type 9 (new char[]); labels are left as the
// caller's pointers, for the caller to intern.
// Results: ANERR_OK; ANERR_BADPARAM for a null record or out, a type
// outside 1..9, or a size the type does not accept (nothing allocated).
uint32_t convertAnnoRecord(uint16_t type, const void* record, VTRANNOTYPES* out);

// Frees what convertAnnoRecord allocated and is still owned by the record
// (a type-5 text still flagged temporary, a type-9 stampName) and clears
// the pointers. For failure paths of the record's holder.
void releaseAnnoRecordTemps(VTRANNOTYPES* rec, uint16_t type);

}  // namespace anno

#endif  // ANNO_ADD_RECORDS_H
