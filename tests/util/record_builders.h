// Builders of the public records that tests and benchmarks hand to the
// module: annotations in the forms ANAddAnno takes, highlight styles and
// position mapping requests. Fields not named stay zero. Only anno.h is
// needed, so the benchmarks include this header too.
#ifndef ANNO_TESTS_UTIL_RECORD_BUILDERS_H
#define ANNO_TESTS_UTIL_RECORD_BUILDERS_H

#include <cstdint>

#include "anno/anno.h"

namespace record_builders {

// A highlight in its newest public form (80 bytes).
inline ANNOLISTRECORD hilite(uint32_t id, ANNOPOS start, ANNOPOS end, const void* label = nullptr,
                             uint32_t display = 0xA1, uint64_t userData = 0) {
  ANNOLISTRECORD r{};
  r.size = 80;
  r.annoId = id;
  r.start = start;
  r.end = end;
  r.userData = userData;
  r.data.hilite.display = display;
  r.data.hilite.label = label;
  return r;
}

// A span (48-byte form).
inline ANNOSPAN48 span(uint32_t id, ANNOPOS start, ANNOPOS end, uint64_t userData = 0) {
  ANNOSPAN48 r{};
  r.size = sizeof r;
  r.annoId = id;
  r.start = start;
  r.end = end;
  r.userData = userData;
  return r;
}

// A point value, types 2 and 4, as a 72-byte list record.
inline ANNOLISTRECORD pointValue(uint32_t id, ANNOPOS at, uint64_t value) {
  ANNOLISTRECORD r{};
  r.size = 72;
  r.annoId = id;
  r.start = at;
  r.data.value = value;
  return r;
}

// A point value, types 2 and 4, in its 64-byte form.
inline ANNOPOINTVALUE64 pointValue64(uint32_t id, ANNOPOS at, uint64_t value) {
  ANNOPOINTVALUE64 r{};
  r.size = sizeof r;
  r.annoId = id;
  r.start = at;
  r.value = value;
  return r;
}

// An inserted text (48-byte form); `text` must outlive the call only.
inline ANNOINSERTTEXT48 insertText(uint32_t id, ANNOPOS at, const uint16_t* text,
                                   uint64_t userData = 0) {
  ANNOINSERTTEXT48 r{};
  r.size = sizeof r;
  r.annoId = id;
  r.start = at;
  r.userData = userData;
  r.text = text;
  return r;
}

// One position, types 6 and 7 (32-byte form).
inline ANNOPOSITION32 position32(uint32_t id, ANNOPOS at, uint64_t userData = 0) {
  ANNOPOSITION32 r{};
  r.size = sizeof r;
  r.annoId = id;
  r.start = at;
  r.userData = userData;
  return r;
}

// An area highlight (152-byte form) of 30 x 40 pixels at (10, 20).
inline ANNOAREARECORD areaHilite(uint32_t id, uint32_t page, const void* label = nullptr) {
  ANNOAREARECORD r{};
  r.size = 152;
  r.annoId = id;
  r.page = page;
  r.left = 10;
  r.top = 20;
  r.width = 30;
  r.height = 40;
  r.units = ANUNITS_PIXELS;
  r.label = label;
  return r;
}

// A stamp (112-byte form) of 5 x 5 on page 1.
inline ANNOAREARECORD stamp(uint32_t id, const char* name) {
  ANNOAREARECORD r{};
  r.size = 112;
  r.annoId = id;
  r.page = 1;
  r.width = 5;
  r.height = 5;
  r.ext.stampName = name;
  return r;
}

// A highlight style (28-byte form) with the given flags and fields.
inline VTRANNOHILITESTYLE81 style(uint32_t id, uint32_t flags, uint32_t text, uint32_t back,
                                  uint16_t attrs = 0, uint16_t mask = 0, uint32_t aux = 0) {
  return VTRANNOHILITESTYLE81{28, id, flags, text, back, attrs, mask, aux};
}

// A mapping request from the document character position `charPos` to
// its chunker position (direction 0x1).
inline ANNOMAPPOS toChunker(uint32_t charPos) {
  ANNOMAPPOS rec{};
  rec.size = sizeof rec;
  rec.direction = 0x1;
  rec.charPos = charPos;
  return rec;
}

// A mapping request from the chunker position `pos` back to its character
// position (direction 0x2); the answers start as all ones.
inline ANNOMAPPOS toChar(ANNOPOS pos) {
  ANNOMAPPOS rec{};
  rec.size = sizeof rec;
  rec.direction = 0x2;
  rec.pos = pos;
  rec.charPos = 0xFFFFFFFFu;
  rec.sectionChars = 0xFFFFFFFFu;
  return rec;
}

}  // namespace record_builders

#endif  // ANNO_TESTS_UTIL_RECORD_BUILDERS_H
