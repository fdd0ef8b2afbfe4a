// The highlight rules of the tracking cursor: which of the active
// highlights at a position is shown, and the colours, attributes and label
// it reports (redaction colour, style reference, legacy palette).
#ifndef ANNO_CURSOR_HIGHLIGHT_RULES_H
#define ANNO_CURSOR_HIGHLIGHT_RULES_H

#include <cstdint>

#include "anno/anno.h"
#include "document/anno_doc.h"
#include "store/anno_list.h"

namespace anno {

// Considers the active ANTYPE_HILITE entry in `slot`, scanned after the
// highlight already chosen in this call (track->hilite, or none). When
// the entry wins it becomes track->hilite and the highlight fields of
// `track` are filled from it; returns whether it won. An orphaned built
// highlight (style reference to an undefined style, annoId with bits
// 0x80000000 and 0x02000000) never wins.
// Styles are looked up in `rec`, the record the step already holds.
// REQUIRES: `rec` is the pinned record and `list` the locked list of
// document `doc`; the entry is of type ANTYPE_HILITE.
bool chooseHighlight(uint64_t doc, const ANNODOC& rec, ANNOLIST* list, uint32_t slot,
                     ANNOTRACK* track);

// Clears the six has-flags of the highlight fields and the label.
void clearHighlightState(ANNOTRACK* track);

}  // namespace anno

#endif  // ANNO_CURSOR_HIGHLIGHT_RULES_H
