// The document's ledger of user-data blocks: the module's own blocks,
// freed once, and values borrowed from another document.
#include "store/user_data.h"

#include <cstring>
#include <vector>

#include "host/host_block.h"

namespace anno {

bool hasUserDataBlock(uint16_t type) {
  return type == ANTYPE_HILITE || type == ANTYPE_SPAN || type == ANTYPE_INSERTTEXT;
}

// Types other than 1 give true here, even those without a block; hasUserDataBlock tells those
// apart.
bool ownsUserDataBlock(const ANNOLISTENTRY& e) {
  if (e.type != ANTYPE_HILITE) return true;
  // Only the top byte of the id decides: 0x84000012 shifts to 0x84 and gives false, 0x00000012
  // shifts to 0 and gives true.
  switch (e.anno.list.annoId >> 24) {
    case 0x82:
    case 0x84:
    case 0x90:
    case 0xA0:
    case 0xC0:
      return false;
    default:
      return true;
  }
}

// The mask works only for a power-of-two length above zero, so find turns away empty arrays and
// insert grows them before calling this.
size_t MadeBlocks::home(uint64_t handle) const {
  // Handles are often addresses, alike in their low bits: a multiplicative
  // hash spreads them.
  return static_cast<size_t>((handle * 0x9E3779B97F4A7C15ull) >> 32) & (handles_.size() - 1);
}

size_t MadeBlocks::find(uint64_t handle) const {
  if (handles_.empty() || handle == 0) return handles_.size();
  // Ends because insert keeps at least a quarter of the slots empty; an empty slot proves the
  // handle absent, as erase leaves no gaps in a run.
  for (size_t i = home(handle);; i = (i + 1) & (handles_.size() - 1)) {
    if (handles_[i] == handle) return i;
    if (handles_[i] == 0) return handles_.size();
  }
}

void MadeBlocks::insert(uint64_t handle, uint32_t size) {
  // With 16 slots the 12th handle still fits (48 > 48 is false) and the 13th doubles the arrays
  // (52 > 48). Empty arrays grow at the first handle (4 > 0).
  if (4 * (count_ + 1) > 3 * handles_.size()) grow();
  size_t i = home(handle);
  while (handles_[i] != 0) i = (i + 1) & (handles_.size() - 1);
  handles_[i] = handle;
  sizes_[i] = size;
  ++count_;
}

uint32_t MadeBlocks::sizeOf(uint64_t handle) const {
  const size_t i = find(handle);
  return i == handles_.size() ? 0 : sizes_[i];
}

// Empties the slot and moves later slots of the probe run back into the
// hole, so that every lookup still meets its handle before an empty slot.
void MadeBlocks::erase(uint64_t handle) {
  size_t hole = find(handle);
  if (hole == handles_.size()) return;
  const size_t mask = handles_.size() - 1;
  // With the hole at 3, a handle in slot 4 whose home is 3 moves (1 >= 1), while one whose home is
  // 4 stays (0 >= 1 fails), since lookups for it start past the hole. The mask keeps the distances
  // right where a run wraps around the end.
  for (size_t i = (hole + 1) & mask; handles_[i] != 0; i = (i + 1) & mask) {
    // Slot i may fill the hole when its home is not in (hole, i].
    if (((i - home(handles_[i])) & mask) >= ((i - hole) & mask)) {
      handles_[hole] = handles_[i];
      sizes_[hole] = sizes_[i];
      hole = i;
    }
  }
  handles_[hole] = 0;
  --count_;
}

std::vector<uint64_t> MadeBlocks::handles() const {
  std::vector<uint64_t> out;
  out.reserve(count_);
  for (const uint64_t h : handles_)
    if (h != 0) out.push_back(h);
  return out;
}

void MadeBlocks::grow() {
  const size_t slots = handles_.empty() ? 16 : 2 * handles_.size();
  std::vector<uint64_t> handles(slots, 0);
  std::vector<uint32_t> sizes(slots, 0);
  // Both new arrays exist before the swap, so a failed allocation leaves the table unchanged. The
  // locals then hold the old slots, and insert counts each handle again from 0.
  handles.swap(handles_);
  sizes.swap(sizes_);
  count_ = 0;
  for (size_t i = 0; i < handles.size(); ++i)
    if (handles[i] != 0) insert(handles[i], sizes[i]);
}

uint64_t UserDataLedger::make(uint32_t size, const void* contents) {
  HostBlock block = HostBlock::allocate(size);
  if (!block) return 0;
  {
    BlockLock<unsigned char> bytes(block.handle());
    if (!bytes) return 0;
    if (contents != nullptr) {
      std::memcpy(bytes.get(), contents, size);
    } else {
      std::memset(bytes.get(), 0, size);
    }
    // Written last, so the size replaces the first four bytes of `contents`.
    std::memcpy(bytes.get(), &size, sizeof size);
  }
  // Recorded before release(), so a throw while the arrays grow finds the handle still with
  // `block`.
  made_.insert(block.handle(), size);
  return block.release();
}

void UserDataLedger::forget(uint64_t value) {
  made_.erase(value);
  borrowed_.erase(value);
}

void UserDataLedger::releaseUnheld(ANNOLIST* list) {
  std::unordered_set<uint64_t> held;
  if (list != nullptr) {
    for (uint32_t s = list->head; s != kNone; s = listEntry(list, s).next)
      held.insert(listEntry(list, s).anno.list.userData);
  }
  // Collected first, because forget() erases from borrowed_, which must not change while it is
  // being walked.
  std::vector<uint64_t> unheld;
  for (const uint64_t value : made_.handles())
    if (held.count(value) == 0) unheld.push_back(value);
  for (const uint64_t value : borrowed_)
    if (held.count(value) == 0) unheld.push_back(value);
  for (const uint64_t value : unheld) {
    // A borrowed value has size 0 here and is only forgotten. The size must be read before
    // forget() drops it; a value listed twice is then not freed again.
    if (made_.sizeOf(value) != 0) SYSNativeFree(value);
    forget(value);
  }
}

uint64_t newUserDataBlock(uint64_t doc, uint32_t size) {
  DocRecord rec(doc);
  if (!rec.ok() || rec->userData == nullptr) return 0;
  return rec->userData->make(size);
}

void releaseUnheldUserData(uint64_t doc) {
  DocRecord rec(doc);
  if (rec.ok()) releaseUnheldUserData(rec.get());
}

void releaseUnheldUserData(ANNODOC* doc) {
  if (doc->userData == nullptr) return;
  // Without a list nothing can be held, so every made block is freed.
  if (doc->hList == 0) {
    doc->userData->releaseUnheld(nullptr);
    return;
  }
  BlockLock<ANNOLIST> list(doc->hList);
  if (list) doc->userData->releaseUnheld(list.get());
}

}  // namespace anno
