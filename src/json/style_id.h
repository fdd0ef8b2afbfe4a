// Style ids of imported text highlights. A highlight refers to its style
// by a 16-bit id in the document's style tables, so two different styles
// must never share one: the id is the preferred one when that is free or
// already holds the same style, else the next id (cyclically) that is.
// The import gives later highlights of the same style the id the first one
// got (JSONAnnoParser::sharedStyleId), so a style is stored once.
#ifndef ANNO_JSON_STYLE_ID_H
#define ANNO_JSON_STYLE_ID_H

#include <cstdint>

#include "anno/anno.h"
#include "document/anno_doc.h"

namespace anno {

// Picks the id under which `style` is to be added and stores it in *id:
// free in both style tables of `doc`, or holding a style equal to `style`
// in every field but styleId. The ids 0x1002 and 0x1004 (the styles of
// annotations built from document tags) are never picked. ANERR_OK, or
// ANERR_ALLOCFAILED when no id is left.
// REQUIRES (both): doc is the locked record.
uint32_t chooseStyleId(const ANNODOC& doc, const VTRANNOHILITESTYLE81& style, uint32_t preferred,
                       uint32_t* id);

// Whether style id `id` of the document holds a style equal to `style` in every
// field but styleId.
bool holdsStyle(const ANNODOC& doc, const VTRANNOHILITESTYLE81& style, uint32_t id);

}  // namespace anno

#endif  // ANNO_JSON_STYLE_ID_H
