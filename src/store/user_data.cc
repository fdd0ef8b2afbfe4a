// The document's ledger of user-data blocks: the module's own blocks,
// freed once, and values borrowed from another document.
#include "store/user_data.h"

#include <cstring>
#include <vector>

bool hasUserDataBlock(uint16_t type) {
  return type == ANTYPE_HILITE || type == ANTYPE_SPAN || type == ANTYPE_INSERTTEXT;
}

bool ownsUserDataBlock(const ANNOLISTENTRY& e) {
  if (e.type != ANTYPE_HILITE) return true;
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

uint64_t UserDataLedger::make(uint32_t size, const void* contents) {
  const uint64_t handle = SYSNativeAlloc(size);
  if (handle == 0) return 0;
  {
    BlockLock<unsigned char> bytes(handle);
    if (!bytes) {
      SYSNativeFree(handle);
      return 0;
    }
    if (contents != nullptr) {
      std::memcpy(bytes.get(), contents, size);
    } else {
      std::memset(bytes.get(), 0, size);
    }
    std::memcpy(bytes.get(), &size, sizeof size);
  }
  try {
    made_.emplace(handle, size);
  } catch (...) {
    SYSNativeFree(handle);
    throw;
  }
  return handle;
}

uint32_t UserDataLedger::madeSize(uint64_t value) const {
  const auto it = made_.find(value);
  return it == made_.end() ? 0 : it->second;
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
  std::vector<uint64_t> unheld;
  for (const auto& block : made_)
    if (held.count(block.first) == 0) unheld.push_back(block.first);
  for (const uint64_t value : borrowed_)
    if (held.count(value) == 0) unheld.push_back(value);
  for (const uint64_t value : unheld) {
    if (made_.count(value) != 0) SYSNativeFree(value);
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
  if (doc->hList == 0) {
    doc->userData->releaseUnheld(nullptr);
    return;
  }
  BlockLock<ANNOLIST> list(doc->hList);
  if (list) doc->userData->releaseUnheld(list.get());
}
