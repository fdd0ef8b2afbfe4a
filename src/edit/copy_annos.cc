// ANCopyAnnos: copies the list entries and the own highlight styles of one
// document into another. Entries go in verbatim, after what the
// destination already has; texts and labels are interned in the
// destination's text store, so that the copies outlive the source. User
// data never gets two owners: a block the module made is copied into one
// the destination owns, and a host block stays the source's (the
// destination's ANClearUserData leaves it alone).
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "anno/nuk/string.h"
#include "document/anno_doc.h"
#include "document/guard.h"
#include "store/anno_list.h"
#include "store/text_store.h"
#include "store/user_data.h"
#include "tables/style_table.h"

namespace anno {

namespace {

// One source entry, with its own copy of the characters it points to
// (the inserted text of type 5, the label of type 1).
struct EntryCopy {
  uint16_t type;
  VTRANNOTYPES anno;
  std::unique_ptr<nuk::WString> text;
  bool hostBlock;  // the user data is a host block the source frees
};

// The host blocks that the entries of `hList` hold and their document
// frees: neither made by the module nor borrowed from another document.
std::unordered_set<uint64_t> ownedHostBlocks(uint64_t hList, const UserDataLedger* ledger) {
  std::unordered_set<uint64_t> owned;
  if (hList == 0 || ledger == nullptr) return owned;
  BlockLock<ANNOLIST> list(hList);
  if (!list) return owned;
  for (uint32_t s = list->head; s != kNone; s = listEntry(list.get(), s).next) {
    const ANNOLISTENTRY& e = listEntry(list.get(), s);
    const uint64_t data = e.anno.list.userData;
    if (data != 0 && hasUserDataBlock(e.type) && ownsUserDataBlock(e) &&
        ledger->madeSize(data) == 0 && !ledger->isBorrowed(data))
      owned.insert(data);
  }
  return owned;
}

// The source's entries in chain order. Taken before anything is inserted,
// so that copying a document into itself copies each entry once.
std::vector<EntryCopy> copyEntries(uint64_t hList) {
  std::vector<EntryCopy> out;
  BlockLock<ANNOLIST> list(hList);
  if (!list) return out;
  out.reserve(list->count);
  for (uint32_t s = list->head; s != kNone; s = listEntry(list.get(), s).next) {
    const ANNOLISTENTRY& e = listEntry(list.get(), s);
    EntryCopy c{e.type, recordOf(e.anno), nullptr,
                hasUserDataBlock(e.type) && ownsUserDataBlock(e)};
    const nuk::WString* chars = nullptr;
    if (e.type == ANTYPE_INSERTTEXT) chars = insertedTextOf(e.anno);
    if (e.type == ANTYPE_HILITE) chars = labelOf(e.anno);
    if (chars != nullptr) c.text = std::make_unique<nuk::WString>(*chars);
    out.push_back(std::move(c));
  }
  return out;
}

// Points the record at characters the destination owns: a type-5 text at
// the entry's copy (insertListEntry interns it), a label at the
// destination's interned copy (null when it cannot be had).
void adoptTexts(ANNODOC* dst, EntryCopy* c) {
  if (c->type == ANTYPE_INSERTTEXT) {
    c->anno.list.data.text = c->text.get();
    c->anno.list.flags &= ~kTempTextFlag;
  } else if (c->type == ANTYPE_HILITE && c->text != nullptr) {
    c->anno.list.data.hilite.label =
        dst->textStore != nullptr ? dst->textStore->addAnnoText(c->text.get()) : nullptr;
  }
}

// Gives the copy user data that does not make the destination a second
// owner. False when a block could not be copied.
bool adoptUserData(UserDataLedger* from, UserDataLedger* to, EntryCopy* c,
                   const std::unordered_set<uint64_t>& owned,
                   std::unordered_map<uint64_t, uint64_t>* copied) {
  uint64_t& data = c->anno.list.userData;
  if (data == 0 || from == nullptr || to == nullptr) return true;
  const uint32_t size = from->madeSize(data);
  if (size == 0) {
    // A host block the destination frees already (a copy into itself, or
    // back from a document that borrowed it) stays the destination's.
    if (c->hostBlock && owned.count(data) == 0) to->addBorrowed(data);
    return true;
  }
  const auto known = copied->find(data);
  if (known != copied->end()) {
    data = known->second;
    return true;
  }
  BlockLock<unsigned char> source(data);
  const uint64_t copy = source ? to->make(size, source.get()) : 0;
  if (copy == 0) return false;
  (*copied)[data] = copy;
  data = copy;
  return true;
}

void copyStyles(HighlightStyleTable* from, HighlightStyleTable* to) {
  if (from == nullptr || to == nullptr || from->size() == 0) return;
  const uint32_t n = from->size();
  std::unique_ptr<unsigned int[]> ids(from->keys());
  for (uint32_t i = 0; i < n; ++i) ANAddGlobalHiliteStyle(to, from->get(ids[i]));
}

}  // namespace

extern "C" ANNO_API uint32_t ANCopyAnnos(uint64_t dst, uint64_t src) {
  return guardCall([&]() -> uint32_t {
    DocRecord from(src);
    if (!from.ok()) return from.status();
    if (from->hList == 0) return ANERR_OK;
    DocRecord to(dst);
    if (!to.ok()) return to.status();
    std::vector<EntryCopy> entries = copyEntries(from->hList);
    const std::unordered_set<uint64_t> owned = ownedHostBlocks(to->hList, to->userData);
    std::unordered_map<uint64_t, uint64_t> copied;  // source block -> its copy
    uint32_t result = ANERR_OK;
    for (EntryCopy& c : entries) {
      if (!adoptUserData(from->userData, to->userData, &c, owned, &copied)) {
        result = ANERR_ALLOCFAILED;  // the entry is left out
        continue;
      }
      adoptTexts(to.get(), &c);
      // The result is not looked at: an entry the list refuses is left out.
      insertListEntry(to.handle(), c.type, &c.anno, 1);
    }
    // Copied blocks of entries the list refused.
    releaseUnheldUserData(to.get());
    copyStyles(from->ownStyles, to->ownStyles);
    return result;
  });
}

}  // namespace anno
