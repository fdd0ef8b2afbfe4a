// ANMapPosition (character position <-> chunker position, through the
// document's section maps), ANNextChunkerPos and ANNextAnchorId.
#include "mapping/position_map.h"

#include "anno/host.h"
#include "document/guard.h"
#include "mapping/section_map.h"

namespace anno {

namespace {

constexpr uint32_t kMapRecordSize = 32;
constexpr uint32_t kToChunker = 0x1;
constexpr uint32_t kToChar = 0x2;
constexpr uint32_t kMainNumbering = 0x800000;  // ANNextChunkerPos flag
constexpr uint32_t kStepItem = 0;              // CHNextItemId kinds
constexpr uint32_t kStepMain = 2;
constexpr uint32_t kStepSecond = 19;

// The section holding item `itemId`: the high half of the first item id
// of its run.
uint32_t sectionOfItem(uint64_t chunker, uint32_t itemId, uint32_t* section) {
  uint32_t run = 0;
  CHINFO info;
  if (CHGetRunFromItemId(chunker, itemId, &run) != 0 || CHGetRunInfo(chunker, run, 0, &info) != 0)
    return ANERR_NOTFOUND;
  *section = info.word[1] >> 16;
  return ANERR_OK;
}

// The id under which a walk visits the text character of main id
// `mainId` in `item`: the walk steps the second numbering when the item
// has one (ANNextPos steps with flags 0).
uint32_t walkedCharId(const CHITEM& item, uint32_t mainId) {
  return item.value[2] == kNone ? mainId : item.value[2] + (mainId - item.value[0]);
}

uint32_t mapToChar(ANNODOC* doc, ANNOMAPPOS* rec) {
  uint32_t section = 0;
  if (sectionOfItem(doc->hChunker, rec->pos.itemId, &section) != ANERR_OK || section == kNoSection)
    return ANERR_NOTFOUND;
  const uint32_t s16 = sectionId(section);
  const uint32_t k = rec->pos.charId == kNone ? kNone : rec->pos.charId - s16;

  const SectionMap* m = nullptr;
  const uint32_t rc = loadSectionMap(doc, static_cast<uint16_t>(section), &m);
  if (rc != ANERR_OK) return rc == kSeekFailed ? kSeekFailed : ANERR_BADPARAM;
  rec->sectionChars = m->count();
  if (m->count() == 0) {
    rec->charPos = m->base();
    return ANERR_OK;
  }
  const uint32_t j = rec->pos.itemId - s16;
  if (k != kNone && k < m->count() && m->itemAt(k) == j) {
    rec->charPos = m->base() + k;
    return ANERR_OK;
  }
  // A character of the item's second numbering: its main id places it.
  if (k != kNone) {
    CHITEM item;
    if (CHGetChangeItem(doc->hChunker, rec->pos.itemId, &item, nullptr) != 0) return ANERR_NOTFOUND;
    if (item.type == CHTYPE_TEXT && item.value[2] != kNone &&
        rec->pos.charId - item.value[2] < item.value[1]) {
      const uint32_t main = item.value[0] + (rec->pos.charId - item.value[2]) - s16;
      if (main < m->count() && m->itemAt(main) == j) {
        rec->charPos = m->base() + main;
        return ANERR_OK;
      }
    }
  }
  // The item as a whole, or a character the map places elsewhere: the
  // first character whose item is not before the given one.
  rec->charPos = m->base() + m->firstFromItem(j);
  return ANERR_OK;
}

// The character id at which stepping into text item `item` begins.
uint32_t firstCharOf(const CHITEM& item, uint32_t flags) {
  const uint32_t second = item.value[2];
  return second == kNone || (flags & kMainNumbering) != 0 ? item.value[0] : second;
}

}  // namespace

uint32_t mapCharToChunker(ANNODOC* doc, uint32_t p, ANNOPOS* pos, MappedItem* memo,
                          MapCursor* cursor) {
  const SectionMap* m =
      doc->sectionMaps != nullptr ? doc->sectionMaps->find(p, &cursor->section) : nullptr;
  if (m == nullptr) {
    uint32_t itemId = 0, section = 0;
    if (CHGetItemId(doc->hChunker, 2, p, &itemId) != 0) return ANERR_NOTFOUND;
    if (sectionOfItem(doc->hChunker, itemId, &section) != ANERR_OK) return ANERR_NOTFOUND;
    if (section == kNoSection) return ANERR_NOTFOUND;
    const uint32_t rc = loadSectionMap(doc, static_cast<uint16_t>(section), &m);
    if (rc != ANERR_OK) return rc;
    if (m->count() == 0) return ANERR_OK;  // nothing of the section can be placed
    // The chunker names a section whose map does not hold p.
    if (!m->covers(p)) return ANERR_NOTFOUND;
  }

  const uint32_t i = p - m->base();
  const uint32_t s16 = sectionId(m->section());
  const uint32_t itemId = m->itemAt(i, &cursor->run) + s16;
  if (memo->itemId != itemId) {
    memo->itemId = kNone;
    const uint32_t code = CHGetChangeItem(doc->hChunker, itemId, &memo->item, nullptr);
    if (code != 0) return code;
    memo->itemId = itemId;
  }
  const CHITEM& item = memo->item;
  *pos = ANNOPOS{itemId, item.type == CHTYPE_TEXT ? walkedCharId(item, s16 + i) : kNone, 0, 0};
  return ANERR_OK;
}

uint32_t nextChunkerPos(const ANNODOC& doc, ANNOPOS p, ANNOPOS* next, uint32_t flags) {
  *next = ANNOPOS{0, 0, 0, 0};
  if (ANIsAnnoTextPos(&p)) {
    *next = ANNOPOS{p.itemId, p.charId, 0, 0};
    return ANERR_OK;
  }
  CHITEM item;
  if (CHGetChangeItem(doc.hChunker, p.itemId, &item, nullptr) != 0) return ANERR_NOTFOUND;

  if (item.type == CHTYPE_TEXT) {
    const uint32_t a = item.value[0], b = item.value[1], c = item.value[2];
    const bool hasSecond = c != kNone;
    const bool main = !hasSecond || (flags & kMainNumbering) != 0;
    const uint32_t kind = main ? kStepMain : kStepSecond;
    const uint32_t first = main ? a : c;
    const uint32_t other = main ? c : a;
    const uint32_t last = first + b - 1;
    bool inside;
    uint32_t from = kNone;
    if (p.charId != kNone) {
      inside = p.charId != last;
      from = p.charId;
    } else if (!hasSecond) {
      inside = last != kNone;
    } else {
      inside = last != other;
      from = other;
    }
    if (inside) {
      ANNOPOS q{p.itemId, kNone, 0, 0};
      const uint32_t rc = kind == kStepMain
                              ? CHNextItemId(doc.hChunker, kind, from, &q.charId, c,
                                             hasSecond ? kMainNumbering : 0, p.itemId)
                              : CHNextItemId(doc.hChunker, kind, from, &q.charId, a, 0, p.itemId);
      // A character the item's numbering does not have, or a host fault:
      // the walk cannot go on from here.
      if (rc != 0) return ANERR_FAILED;
      *next = q;
      return ANERR_OK;
    }
  }

  ANNOPOS q{kNone, kNone, 0, 0};
  const uint32_t rc = CHNextItemId(doc.hChunker, kStepItem, p.itemId, &q.itemId, 0, 0, 0);
  // No next item is the end of the document; any other failure is not.
  if (rc != 0 && rc != ANERR_NOTFOUND) return ANERR_FAILED;
  if (rc != 0 || q.itemId == kNone) return ANERR_NOTFOUND;
  CHITEM nextItem;
  if (CHGetChangeItem(doc.hChunker, q.itemId, &nextItem, nullptr) == 0 &&
      nextItem.type == CHTYPE_TEXT)
    q.charId = firstCharOf(nextItem, flags);
  *next = q;
  return ANERR_OK;
}

extern "C" ANNO_API uint32_t ANMapPosition(uint64_t doc, ANNOMAPPOS* rec) {
  return guardCall([&]() -> uint32_t {
    if (rec == nullptr || rec->size != kMapRecordSize ||
        (rec->direction & (kToChunker | kToChar)) == 0)
      return ANERR_BADPARAM;
    DocRecord record(doc);
    if (record.status() == ANERR_FAILED) return ANERR_BADPARAM;  // no annotation record
    if (!record.ok()) return record.status();
    MappedItem memo;
    MapCursor cursor;
    return (rec->direction & kToChunker) != 0
               ? mapCharToChunker(record.get(), rec->charPos, &rec->pos, &memo, &cursor)
               : mapToChar(record.get(), rec);
  });
}

extern "C" ANNO_API uint32_t ANNextChunkerPos(uint64_t doc, const ANNOPOS* pos, ANNOPOS* next,
                                              uint32_t flags) {
  return guardCall([&]() -> uint32_t {
    const ANNOPOS p = pos != nullptr ? *pos : ANNOPOS{0, 0, 0, 0};  // pos may be next
    if (next != nullptr) *next = ANNOPOS{0, 0, 0, 0};
    if (pos == nullptr || next == nullptr) return ANERR_BADPARAM;
    DocRecord record(doc);
    if (!record.ok()) return record.status();
    return nextChunkerPos(*record.get(), p, next, flags);
  });
}

extern "C" ANNO_API uint32_t ANNextAnchorId(uint64_t doc) {
  return guardValue<uint32_t>(0, [&]() -> uint32_t {
    DocRecord record(doc);
    if (!record.ok()) return 0;
    return record->nextAnchorId++;
  });
}

}  // namespace anno
