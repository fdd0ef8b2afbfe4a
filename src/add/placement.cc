// Placement: the common back end of ANAddAnno and of the tag builder. It
// stamps each annotation with the document's next serial number, puts area
// types into the area list and list types into the annotation list (an
// insertion inside a span moves to the span's start; a type-3 span is cut
// by the span walk), and tells the document callback about new list
// annotations.
#include "add/placement.h"

#include <cstring>
#include <memory>
#include <utility>

#include "add/span_walk.h"
#include "anno/nuk/string.h"
#include "area/area_anno_list.h"
#include "cursor/relevant_entry.h"
#include "document/anno_doc.h"
#include "host/block_lock.h"
#include "store/anno_list.h"
#include "store/list_chain.h"
#include "store/list_inserter.h"

namespace anno {

namespace {

constexpr uint32_t kAreaHiliteBytes = 152;
constexpr uint32_t kStampBytes = 112;

// Bytes of the stored record that belong to a list type.
size_t listTypeBytes(uint16_t type) {
  switch (type) {
    case ANTYPE_HILITE:
      return 80;
    case ANTYPE_POINTVALUE:
    case ANTYPE_POINTVALUE2:
    case ANTYPE_INSERTTEXT:
      return 72;
    default:
      return 64;
  }
}

bool isListType(uint16_t type) { return type >= ANTYPE_HILITE && type <= ANTYPE_POINTSPAN; }

// A null text counts as empty.
bool isEmptyText(const void* text) {
  return text == nullptr || static_cast<const nuk::WString*>(text)->isEmpty();
}

// What a record owns until placement has stored it: the temporary text of
// type 5 and the stamp-name copy of type 9. Placement takes both over on
// entry so that no path can leak them.
struct OwnedParts {
  std::unique_ptr<nuk::WString> text;
  std::unique_ptr<char[]> stampName;
};

OwnedParts takeOwnedParts(uint16_t type, VTRANNOTYPES* anno) {
  OwnedParts parts;
  if (type == ANTYPE_INSERTTEXT && (anno->list.flags & kTempTextFlag) != 0) {
    parts.text.reset(static_cast<nuk::WString*>(const_cast<void*>(anno->list.data.text)));
    // The list interns the text and leaves this copy to us.
    anno->list.flags &= ~kTempTextFlag;
  } else if (type == ANTYPE_STAMP) {
    parts.stampName.reset(const_cast<char*>(anno->area.ext.stampName));
  }
  return parts;
}

uint32_t placeArea(const DocRecord& rec, uint16_t type, const VTRANNOTYPES& anno,
                   OwnedParts& parts) {
  if (rec->areaList == nullptr) return ANERR_FAILED;
  std::unique_ptr<VTRANNOTYPES> area(new VTRANNOTYPES());
  std::memcpy(area->bytes, anno.bytes, type == ANTYPE_AREAHILITE ? kAreaHiliteBytes : kStampBytes);
  area->area.serial = anno.area.serial;
  rec->areaList->addAnno(area.get());
  area.release();
  parts.stampName.release();  // the area record owns it now
  return ANERR_OK;
}

// An insertion inside a type-3 or type-7 span moves to the start of the
// span that holds it (not of one that merely ends at the insertion).
void moveOutOfSpan(const DocRecord& rec, ANNOPOS* start) {
  if (rec->hList == 0 || !isInType3Or7Span(rec.handle(), start)) return;
  BlockLock<ANNOLIST> list(rec->hList);
  if (!list) return;
  const ANNOPOS at = *start;
  for (uint32_t s = nextRelevantEntry(list.get(), kNone, &at); s != kNone;
       s = nextRelevantEntry(list.get(), s, &at)) {
    const ANNOLISTENTRY& e = listEntry(list.get(), s);
    const bool holds =
        ANCompPos(&e.anno.list.start, &at) <= 0 && ANCompPos(&at, &e.anno.list.end) < 0;
    if (holds && (e.type == ANTYPE_SPAN || e.type == ANTYPE_POINTSPAN)) {
      *start = e.anno.list.start;
      return;
    }
  }
}

void notify(const DocRecord& rec, uint16_t type, VTRANNOTYPES* placed, uint16_t flags) {
  if ((flags & kPlacePiece) == 0 && rec->callback != nullptr)
    rec->callback(1, type, placed, rec->callbackData);
}

}  // namespace

uint32_t placeAnno(uint64_t doc, uint16_t type, VTRANNOTYPES* anno, uint16_t flags) {
  DocRecord rec(doc);
  if (!rec.ok()) {
    takeOwnedParts(type, anno);  // frees them
    return rec.status();
  }
  return placeAnno(doc, rec, type, anno, flags);
}

uint32_t placeAnno(uint64_t doc, const DocRecord& rec, uint16_t type, VTRANNOTYPES* anno,
                   uint16_t flags) {
  OwnedParts parts = takeOwnedParts(type, anno);
  anno->list.serial = ++rec->serialCounter;
  if (type == ANTYPE_AREAHILITE || type == ANTYPE_STAMP) return placeArea(rec, type, *anno, parts);
  if (!isListType(type)) {
    notify(rec, type, anno, flags);
    return ANERR_OK;
  }

  if (ANCompPos(&anno->list.start, &anno->list.end) > 0)
    std::swap(anno->list.start, anno->list.end);
  VTRANNOTYPES placed{};
  std::memcpy(placed.bytes, anno->bytes, listTypeBytes(type));
  placed.list.serial = anno->list.serial;
  ANNOLISTRECORD& p = placed.list;
  // From here on `anno` is the record as announced: only `placed` changes.

  switch (type) {
    case ANTYPE_POINTVALUE:
    case ANTYPE_POINTVALUE2:
    case ANTYPE_POINTSPAN:
      p.end = oneFurther(p.start);
      break;
    case ANTYPE_INSERTTEXT:
    case ANTYPE_INSERTMARK:
      if (type == ANTYPE_INSERTTEXT && isEmptyText(p.data.text)) return ANERR_FAILED;
      moveOutOfSpan(rec, &p.start);
      p.end = oneFurther(p.start);
      break;
    case ANTYPE_SPAN: {
      bool insertLast = false;
      const uint32_t code = cutSpan(doc, rec, &placed, &insertLast);
      if (code != ANERR_OK) return code;
      if (!insertLast) {
        notify(rec, type, anno, flags);
        return ANERR_OK;
      }
      break;
    }
    default:  // ANTYPE_HILITE: as it is
      break;
  }

  if (ANCompPos(&p.start, &p.end) > 0) std::swap(p.start, p.end);
  const uint32_t code = ListInserter(rec.get()).insert(type, &placed, false);
  if (code != ANERR_OK) return code;
  notify(rec, type, anno, flags);
  return ANERR_OK;
}

}  // namespace anno
