// The add path of ANAddAnno for callers inside the module that already
// hold the document's record (the JSON import), so that an annotation
// costs no lookup and pin of the record of its own.
#ifndef ANNO_ADD_ADD_ANNO_H
#define ANNO_ADD_ADD_ANNO_H

#include <cstdint>

#include "document/anno_doc.h"
#include "mapping/position_map.h"

namespace anno {

// What ANAddAnno(doc, type, record) does, with `rec` the pinned record of
// `doc`; the same results. `read` (null: none) is a chunker item the
// caller has just read (mapping the record's positions), which the
// position check takes instead of reading it again. Allocation failures
// throw std::bad_alloc: run it inside guardCall.
uint32_t addAnnoWithRecord(uint64_t doc, const DocRecord& rec, uint32_t type, const void* record,
                           const MappedItem* read);

}  // namespace anno

#endif  // ANNO_ADD_ADD_ANNO_H
