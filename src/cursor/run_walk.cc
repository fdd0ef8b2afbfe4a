// ANNextRun: the walk by runs. A run is what the per-position walk
// (ANTrackAnno, ANGetAnnoText, ANNextPos) visits inside one text item with
// nothing reported after its first position; the per-position calls'
// internals answer its first position, and its end is where the next of
// them would do anything: the tracking record's nextPos, the next place
// with inserted text, or the item's last character.
#include <cstring>

#include "anno/anno.h"
#include "anno/host.h"
#include "cursor/anno_track.h"
#include "document/anno_doc.h"
#include "document/guard.h"
#include "host/block_lock.h"
#include "store/anno_list.h"
#include "store/list_chain.h"
#include "text/text_track.h"

namespace anno {

namespace {

constexpr uint32_t kMainNumbering = 0x800000;  // ANNextPos flag

// What a walk keeps in ANNORUN.memo from call to call: the document's
// annotation record, so that a run pins it without looking it up, and the
// text item the walk is in (or enters next) with its text, so that an
// item is read from the engine once.
// And where the next inserted text is, as long as the list is unchanged,
// so that a run before it pins no list unless tracking has work.
struct RunMemo {
  uint64_t doc;
  uint64_t record;
  const uint16_t* text;
  uint64_t insertsList;  // walkedList() the inserts fields are of
  uint32_t held;         // 1: the item fields hold item itemId
  uint32_t itemId;
  uint32_t nextId;
  uint32_t type;
  uint32_t value[3];
  uint32_t insertsKnown;  // 1: the inserts fields hold
  uint32_t insertsEdits;  // the record's listEdits they were found at
  uint32_t hasInserted;   // 1: insertedNext holds the next inserted place
  ANNOPOS insertsFrom;    // the plain position they were sought from
  ANNOPOS insertedNext;
};
static_assert(sizeof(RunMemo) <= sizeof(ANNORUN::memo), "the memo fits the record");

// The document's record, pinned for one run: the memo's handle when it
// still names this document's record, else looked up as DocRecord does.
class RunRecord {
 public:
  RunRecord(uint64_t doc, RunMemo* memo) {
    if (memo->doc == doc && memo->record != 0) {
      lock_.lock(memo->record);
      if (lock_ && lock_->hSelf == memo->record && lock_->hDoc == doc) return;
      lock_.unlock();
    }
    memo->doc = doc;
    memo->record = 0;
    memo->held = 0;
    memo->insertsKnown = 0;
    uint64_t handle = 0;
    status_ = GetAnnoFromDoc(doc, &handle);
    if (status_ != ANERR_OK) return;
    lock_.lock(handle);
    if (!lock_) {
      status_ = ANERR_FAILED;
      return;
    }
    memo->record = handle;
  }
  uint32_t status() const { return status_; }
  bool ok() const { return status_ == ANERR_OK; }
  const ANNODOC& get() const { return *lock_.get(); }

 private:
  uint32_t status_ = ANERR_OK;
  BlockLock<ANNODOC> lock_;
};

// Puts item `itemId` into the memo (one CHGetItemText) unless it is there;
// false when the engine cannot give it.
bool holdItem(uint64_t chunker, uint32_t itemId, RunMemo* memo) {
  if (memo->held != 0 && memo->itemId == itemId) return true;
  memo->held = 0;
  CHITEM item;
  const uint16_t* text = nullptr;
  uint32_t nextId = kNone;
  if (CHGetItemText(chunker, itemId, &item, &nextId, &text) != 0) return false;
  memo->held = 1;
  memo->itemId = itemId;
  memo->nextId = nextId;
  memo->type = item.type;
  for (int i = 0; i < 3; ++i) memo->value[i] = item.value[i];
  memo->text = text;
  return true;
}

// The first character id of the held text item in the walk's numbering.
uint32_t walkedFirst(const RunMemo& memo, uint32_t flags) {
  const uint32_t second = memo.value[2];
  return second == kNone || (flags & kMainNumbering) != 0 ? memo.value[0] : second;
}

// The id after the run that starts at `from` in the item whose characters
// end before `end`: the first character that reaches `limit`.
uint64_t runEnd(uint32_t itemId, uint32_t from, uint64_t end, const ANNOPOS& limit) {
  if (limit.itemId > itemId) return end;
  if (limit.itemId < itemId || limit.charId == kNone || limit.charId <= from) return from + 1ull;
  return limit.charId < end ? limit.charId : end;
}

// The position after the held item's last character, as nextChunkerPos
// steps there; the memo then holds the next item. ANERR_NOTFOUND at the
// end of the document.
uint32_t stepPastItem(uint64_t chunker, RunMemo* memo, uint32_t flags, ANNOPOS* next) {
  const uint32_t nextId = memo->nextId;
  if (nextId == kNone) return ANERR_NOTFOUND;
  *next = ANNOPOS{nextId, kNone, 0, 0};
  if (holdItem(chunker, nextId, memo) && memo->type == CHTYPE_TEXT)
    next->charId = walkedFirst(*memo, flags);
  return ANERR_OK;
}

// The list of the walk, pinned once per run when it is first needed.
class RunList {
 public:
  explicit RunList(uint64_t handle) : handle_(handle) {}
  uint64_t handle() const { return handle_; }
  // Null when there is no list to walk or it cannot be pinned.
  ANNOLIST* get() {
    if (!tried_ && handle_ != 0) lock_.lock(handle_);
    tried_ = true;
    return lock_.get();
  }
  // Whether what get() answered is the list as it is (not a failed pin).
  bool read() const { return handle_ == 0 || lock_; }

 private:
  uint64_t handle_;
  bool tried_ = false;
  BlockLock<ANNOLIST> lock_;
};

// The next inserted-text position after plain position `pos`, as
// nextAnnoTextPos answers it: from the memo while the list is as it was
// and `pos` lies between the place it was sought from and that next
// place (the answer is the same for every such position), else from the
// list, remembered.
bool nextInserted(const ANNODOC& rec, RunList& list, const ANNOPOS& pos, RunMemo* memo,
                  ANNOPOS* next) {
  if (memo->insertsKnown != 0 && memo->insertsList == list.handle() &&
      memo->insertsEdits == rec.listEdits && comparePlaces(memo->insertsFrom, pos) <= 0 &&
      (memo->hasInserted == 0 || comparePlaces(pos, memo->insertedNext) < 0)) {
    *next = memo->insertedNext;
    return memo->hasInserted != 0;
  }
  const bool found = nextAnnoTextPosIn(list.get(), pos, next) == ANERR_OK;
  memo->insertsKnown = list.read() ? 1 : 0;
  memo->insertsList = list.handle();
  memo->insertsEdits = rec.listEdits;
  memo->insertsFrom = ANNOPOS{pos.itemId, pos.charId, 0, 0};
  memo->hasInserted = found ? 1 : 0;
  memo->insertedNext = found ? *next : ANNOPOS{0, 0, 0, 0};
  return found;
}

// A run of one position, `pos`, answered by the per-position internals.
void singleRun(const ANNODOC& rec, ANNORUN* run, ANNOTEXTTRACK* tt, uint32_t flags) {
  if (run->pos.kind == ANPOS_INSERTED)
    run->insertResult = readAnnoText(rec, tt, run->pos, &run->insertChar);
  run->step = nextWalkPos(rec, run->pos, &run->next, flags);
}

void nextRun(uint64_t doc, ANNORUN* run, ANNOTRACK* track, ANNOTEXTTRACK* tt, uint32_t flags,
             RunMemo* memo) {
  const ANNOPOS pos = run->pos;
  run->trackFlags = 0;
  run->next = ANNOPOS{0, 0, 0, 0};
  run->step = ANERR_NOTFOUND;
  run->length = 1;
  run->text = nullptr;
  run->insertResult = 0;
  run->insertChar = 0;

  RunRecord rec(doc, memo);
  if (!rec.ok()) {
    // As the per-position calls answer without a record.
    if (pos.kind == ANPOS_INSERTED)
      run->insertResult = tt == nullptr || tt->cache == 0 ? ANERR_BADPARAM : rec.status();
    return;
  }
  const ANNODOC& r = rec.get();
  RunList list(walkedList(r));
  // Before nextPos ANTrackAnno answers 0 and touches nothing.
  if (track != nullptr && comparePositions(pos, track->nextPos) >= 0)
    run->trackFlags = trackAt(doc, r, list.get(), pos, track);

  if (pos.kind == ANPOS_INSERTED || pos.charId == kNone ||
      !holdItem(r.hChunker, pos.itemId, memo) || memo->type != CHTYPE_TEXT ||
      memo->text == nullptr) {
    singleRun(r, run, tt, flags);
    return;
  }
  const uint32_t first = walkedFirst(*memo, flags);
  const uint32_t chars = memo->value[1];
  const uint64_t end = uint64_t{first} + chars;
  // A character id outside the walked numbering, or an item whose ids run
  // past the last one, is stepped as the per-position walk steps it.
  if (pos.charId < first || pos.charId >= end || end > kNone) {
    singleRun(r, run, tt, flags);
    return;
  }

  ANNOPOS limit{kNone, kNone, 0, 0};
  if (track != nullptr) limit = track->nextPos;
  ANNOPOS inserted;
  const bool hasInserted = nextInserted(r, list, pos, memo, &inserted);
  if (hasInserted && comparePositions(inserted, limit) < 0) limit = inserted;

  const uint64_t stop = runEnd(pos.itemId, pos.charId, end, limit);
  run->length = static_cast<uint32_t>(stop - pos.charId);
  run->text = memo->text + (pos.charId - first);
  ANNOPOS after{pos.itemId, static_cast<uint32_t>(stop), 0, 0};
  if (stop == end) {
    run->step = stepPastItem(r.hChunker, memo, flags, &after);
    if (run->step != ANERR_OK) return;
  }
  run->step = ANERR_OK;
  run->next = hasInserted && comparePositions(inserted, after) < 0 ? inserted : after;
}

}  // namespace

extern "C" ANNO_API uint32_t ANNextRun(uint64_t doc, ANNORUN* run, ANNOTRACK* track,
                                       ANNOTEXTTRACK* text, uint32_t flags) {
  return guardCall([&]() -> uint32_t {
    if (run == nullptr || run->size != ANNORUN_SIZE_V1) return ANERR_BADPARAM;
    RunMemo memo;
    std::memcpy(&memo, run->memo, sizeof memo);
    nextRun(doc, run, track, text, flags, &memo);
    std::memcpy(run->memo, &memo, sizeof memo);
    return ANERR_OK;
  });
}

}  // namespace anno
