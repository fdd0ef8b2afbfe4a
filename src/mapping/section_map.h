// The position mapper's section maps: for one section, which chunker item
// holds each of its characters, read from the section's content through a
// second view of the document. The document record caches the maps of the
// last two sections used.
#ifndef ANNO_TRACK_SECTION_MAP_H
#define ANNO_TRACK_SECTION_MAP_H

#include <cstddef>
#include <cstdint>

#include "document/anno_doc.h"

// Entry value of a character that belongs to no item of the section.
constexpr uint32_t kNoItemEntry = 0xFFFF0000u;
// The content's answer when it cannot seek to a section; passed on as is.
constexpr uint32_t kSeekFailed = 9;

// The id of a section's first item: (section << 16).
inline uint32_t sectionId(uint32_t section) { return section << 16; }

// Makes doc->sectionMap the map of `section`: swaps in the previous map or
// keeps the current one when either is for `section`; otherwise drops the
// previous map and builds a new current one (opening the second view and
// its content at the first need). Returns
//   0   the current map is for `section` (count 0: it holds no character);
//   13  the map could not be allocated;
//   the code of the chunker, document or content call that failed while
//   the map was built (a failing CASeek gives kSeekFailed).
// A map that could not be built whole is not cached (the current slot is
// then for no section); when the section's start is unknown the cache is
// left as it was. A map holds an array exactly when count > 0, and count
// never exceeds the entries allocated.
// REQUIRES: doc is the locked record; section != kNoSection.
uint32_t loadSectionMap(ANNODOC* doc, uint16_t section);

// Whether a content attribute region of this value carries no delivered
// text (its chunks hold positions but no characters).
bool contentHidesText(uint32_t attr);

// Records that the next `chars` characters of the section belong to item
// index `itemIndex`. A content chunk may bring more characters than the
// map was sized for: count stops at `capacity`, the entries allocated.
// REQUIRES: m.map has room for `capacity` entries; m.count <= capacity.
void appendMapEntries(ANNOSECTIONMAP& m, uint32_t capacity, uint32_t chars,
                      uint32_t itemIndex);

// Allocation of the map and its scratch buffer (malloc by default).
// Tests replace it to make the allocation fail; returns the previous one
// (null restores malloc).
// REQUIRES: fn returns memory that free() releases, or null.
using SectionMapAllocFn = void* (*)(size_t);
SectionMapAllocFn setSectionMapAllocator(SectionMapAllocFn fn);

#endif  // ANNO_TRACK_SECTION_MAP_H
