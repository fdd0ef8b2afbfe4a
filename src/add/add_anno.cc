// ANAddAnno: the entry point through which hosts add an annotation, and
// addAnnoWithRecord, the same for the JSON import, which holds the record already.
// Both check and convert the caller's record, intern a label in the
// document's text store and hand the stored record to placement.
#include "add/add_anno.h"

#include "add/placement.h"
#include "add/position_check.h"
#include "add/records.h"
#include "anno/nuk/string.h"
#include "document/anno_doc.h"
#include "document/guard.h"
#include "store/text_store.h"

namespace anno {

namespace {

constexpr uint16_t kLastType = ANTYPE_STAMP;

// Where the converted record keeps its label (types 1 and 8), else null.
const void** labelField(uint16_t type, VTRANNOTYPES* r) {
  if (type == ANTYPE_HILITE) return &r->list.data.hilite.label;
  if (type == ANTYPE_AREAHILITE) return &r->area.label;
  return nullptr;
}

// Replaces the caller's label text by the document's interned copy, which
// counts one use for this annotation. Only the newest forms of types 1 and
// 8 carry a label; conversion leaves the others null.
uint32_t internLabel(const DocRecord& rec, uint16_t type, VTRANNOTYPES* r) {
  const void** label = labelField(type, r);
  if (label == nullptr || *label == nullptr) return ANERR_OK;
  if (rec->textStore == nullptr) return ANERR_FAILED;
  nuk::WString caller(static_cast<const uint16_t*>(*label));
  *label = rec->textStore->addAnnoText(&caller);
  return ANERR_OK;
}

// The caller's record in its stored form, in *r (type in *t).
uint32_t convert(uint32_t type, const void* record, uint16_t* t, VTRANNOTYPES* r) {
  *t = static_cast<uint16_t>(type & 0xFFFF);
  if (*t == 0 || *t > kLastType || record == nullptr) return ANERR_BADPARAM;
  return convertAnnoRecord(*t, record, r);
}

// Checks, interns and places a converted record; placement takes over
// what r owns (a temporary text, a stamp name).
uint32_t addConverted(uint64_t doc, const DocRecord& rec, uint16_t t, VTRANNOTYPES* r,
                      const MappedItem* read) {
  // A position the document does not have would never be met by a walk.
  uint32_t code = checkAnnoPositions(*rec.get(), t, *r, read);
  if (code != ANERR_OK) {
    releaseAnnoRecordTemps(r, t);
    return code;
  }
  // Types with a label own nothing else, so a failing label ends here
  // without anything to free.
  code = internLabel(rec, t, r);
  if (code != ANERR_OK) return code;
  return placeAnno(doc, rec, t, r, 0);
}

}  // namespace

uint32_t addAnnoWithRecord(uint64_t doc, const DocRecord& rec, uint32_t type, const void* record,
                           const MappedItem* read) {
  uint16_t t = 0;
  VTRANNOTYPES r{};
  const uint32_t code = convert(type, record, &t, &r);
  return code != ANERR_OK ? code : addConverted(doc, rec, t, &r, read);
}

extern "C" ANNO_API uint32_t ANAddAnno(uint64_t doc, uint32_t type, const void* record) {
  return guardCall([&]() -> uint32_t {
    uint16_t t = 0;
    VTRANNOTYPES r{};
    const uint32_t code = convert(type, record, &t, &r);
    if (code != ANERR_OK) return code;
    DocRecord rec(doc);
    if (!rec.ok()) {
      releaseAnnoRecordTemps(&r, t);
      return rec.status();
    }
    return addConverted(doc, rec, t, &r, nullptr);
  });
}

}  // namespace anno
