// ANAnnoEvent: turns a user action at a position, or a move from one
// position to another, into document callback calls (message 3) for every
// annotation concerned. Only move events keep state between calls: the
// list slot and position of the last move, in the document record.
#include "cursor/relevant_entry.h"
#include "document/anno_doc.h"
#include "document/guard.h"
#include "host/block_lock.h"
#include "store/anno_list.h"

namespace anno {

namespace {

constexpr uint32_t kListHead = 0xFFFFFFFEu;
constexpr uint32_t kEventMessage = 3;
constexpr uint32_t kMoveEvent = 16;
constexpr uint32_t kEnterEvent = 4;
constexpr uint32_t kLeaveEvent = 8;

bool isPointEvent(uint32_t kind) { return kind == 1 || kind == 2 || kind == 32; }

// A slot the caller or the record names; one outside the block is none.
uint32_t resolveSlot(const ANNOLIST* list, uint32_t slot) {
  if (slot == kListHead) return list->head;
  return slot <= list->capacity ? slot : kNone;
}

bool containsEnd(const StoredListRecord& r, const ANNOPOS& p) {
  return ANCompPos(&r.start, &p) <= 0 && ANCompPos(&p, &r.end) <= 0;
}
bool contains(const StoredListRecord& r, const ANNOPOS& p) {
  return ANCompPos(&r.start, &p) <= 0 && ANCompPos(&p, &r.end) < 0;
}

uint32_t send(const DocRecord& rec, uint32_t kind, bool concerned, const StoredListRecord& r) {
  ANNOEVENT ev{};
  ev.size = sizeof ev;
  ev.eventKind = kind;
  ev.annoId = r.annoId;
  ev.userData = r.userData;
  return static_cast<uint32_t>(
      rec->callback(kEventMessage, concerned ? 1 : 0, &ev, rec->callbackData));
}

// Point events: every entry covering `pos`, its end included. The list is
// unlocked around each call so that the callback may add annotations.
uint32_t pointEvent(const DocRecord& rec, BlockLock<ANNOLIST>& list, uint32_t kind, uint32_t slot,
                    const ANNOPOS& pos) {
  uint32_t result = 0;
  for (uint32_t e = slot; e != kNone; e = nextRelevantEntry(list.get(), e, &pos)) {
    const StoredListRecord r = listEntry(list.get(), e).anno.list;
    if (ANCompPos(&pos, &r.start) < 0) break;
    if (!containsEnd(r, pos)) continue;
    result = 0;
    if (rec->callback == nullptr) continue;
    list.unlock();
    result = send(rec, kind, (kind & r.eventMask) != 0, r);
    list.lock(rec->hList);
    if (!list) break;
  }
  return result;
}

// Move events: leave events for what covered the last position and not
// `pos`, then enter events for what covers `pos` and not the last one.
uint32_t moveEvent(const DocRecord& rec, ANNOLIST* list, uint32_t slot, const ANNOPOS& pos) {
  const ANNOPOS old = rec->eventPos;
  const uint32_t oldSlot = resolveSlot(list, rec->eventSlot);
  uint32_t result = 0;
  for (uint32_t e = oldSlot; e != kNone; e = nextRelevantEntry(list, e, &old)) {
    const StoredListRecord& r = listEntry(list, e).anno.list;
    if (ANCompPos(&old, &r.start) < 0) break;
    if (!contains(r, old) || contains(r, pos)) continue;
    if (rec->callback != nullptr)
      result = send(rec, kLeaveEvent, (r.eventMask & kLeaveEvent) != 0, r);
  }
  for (uint32_t e = slot; e != kNone; e = nextRelevantEntry(list, e, &pos)) {
    const StoredListRecord& r = listEntry(list, e).anno.list;
    if (ANCompPos(&pos, &r.start) < 0) break;
    if (!contains(r, pos) || contains(r, old)) continue;
    if (rec->callback != nullptr)
      result = send(rec, kEnterEvent, (r.eventMask & kEnterEvent) != 0, r);
  }
  rec->eventSlot = slot;
  rec->eventPos = pos;
  return result;
}

}  // namespace

extern "C" ANNO_API uint32_t ANAnnoEvent(uint64_t doc, uint32_t eventKind, uint32_t startSlot,
                                         const ANNOPOS* pos) {
  return guardValue<uint32_t>(0, [&]() -> uint32_t {
    DocRecord rec(doc);
    if (!rec.ok() || pos == nullptr || rec->hList == 0) return 0;
    BlockLock<ANNOLIST> list(rec->hList);
    if (!list) return 0;
    const uint32_t slot = resolveSlot(list.get(), startSlot);
    if (isPointEvent(eventKind)) {
      if (slot == kNone) return 0;
      return pointEvent(rec, list, eventKind, slot, *pos);
    }
    if (eventKind != kMoveEvent) return 0;
    if (startSlot == kNone && rec->eventSlot == kNone) return 0;
    return moveEvent(rec, list.get(), slot, *pos);
  });
}

}  // namespace anno
