// Where an area position lies. Its `page` word counts pages as a reader
// does when the document's first section is a paged one, and sections
// otherwise. A page runs on over its continuation sections (those the
// engine started only because the section before was full), so page n is
// not section n once a page has outgrown a section.
#ifndef ANNO_AREA_AREA_PAGE_H
#define ANNO_AREA_AREA_PAGE_H

#include <cstdint>

namespace anno {

// Whether a document whose first section is of `type` counts pages in its
// area positions (types 0, 11 and 12 are paged).
bool isPagedSectionType(uint32_t type);

// Sets *section to the section where area position `page` starts: the
// first section of that page, or section `page` itself when the document
// counts sections. Returns 0, ANERR_NOTFOUND when the document has no such
// page or section, or the code of the chunker call that failed.
uint32_t areaSection(uint64_t chunker, uint32_t page, uint32_t* section);

}  // namespace anno

#endif  // ANNO_AREA_AREA_PAGE_H
