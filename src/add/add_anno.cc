// ANAddAnno: the one entry point through which hosts and the JSON import
// add an annotation. It checks and converts the caller's record, interns a
// label in the document's text store and hands the stored record to
// placement.
#include "add/placement.h"
#include "add/position_check.h"
#include "add/records.h"
#include "anno/nuk/string.h"
#include "document/anno_doc.h"
#include "document/guard.h"
#include "store/text_store.h"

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
uint32_t internLabel(uint64_t doc, uint16_t type, VTRANNOTYPES* r) {
  const void** label = labelField(type, r);
  if (label == nullptr || *label == nullptr) return ANERR_OK;
  DocRecord rec(doc);
  if (!rec.ok()) return rec.status();
  if (rec->textStore == nullptr) return ANERR_FAILED;
  nuk::WString caller(static_cast<const uint16_t*>(*label));
  *label = rec->textStore->addAnnoText(&caller);
  return ANERR_OK;
}

// A position the document does not have would never be met by a walk.
// Without annotation record, placement gives the lookup's answer.
uint32_t checkPositions(uint64_t doc, uint16_t type, const VTRANNOTYPES& r) {
  DocRecord rec(doc);
  if (!rec.ok()) return ANERR_OK;
  return checkAnnoPositions(*rec.get(), type, r);
}

}  // namespace

extern "C" ANNO_API uint32_t ANAddAnno(uint64_t doc, uint32_t type, const void* record) {
  return guardCall([&]() -> uint32_t {
    const uint16_t t = static_cast<uint16_t>(type & 0xFFFF);
    if (t == 0 || t > kLastType || record == nullptr) return ANERR_BADPARAM;
    VTRANNOTYPES r{};
    uint32_t code = convertAnnoRecord(t, record, &r);
    if (code != ANERR_OK) return code;
    code = checkPositions(doc, t, r);
    if (code != ANERR_OK) {
      releaseAnnoRecordTemps(&r, t);
      return code;
    }
    // Types with a label own nothing else, so a failing label ends here
    // without anything to free.
    code = internLabel(doc, t, &r);
    if (code != ANERR_OK) return code;
    // Placement takes over what r owns (a temporary text, a stamp name).
    return placeAnno(doc, t, &r, 0);
  });
}
