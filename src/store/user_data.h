// Who frees a list entry's user data. The host's own values follow the
// rule of ANClearUserData (types 1, 3 and 5 carry a host block, except the
// type-1 entries built from tags). Beyond that the document keeps a ledger
// of two kinds of values:
// - blocks the module made itself (the import's): the document frees each
//   exactly once, whether ANClearUserData, ANClearAnnos (when the last
//   entry holding it goes) or ANDeInit lets go of it first;
// - values ANCopyAnnos copied from another document's host blocks: they
//   stay that document's, and this one never frees them.
#ifndef ANNO_STORE_USER_DATA_H
#define ANNO_STORE_USER_DATA_H

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "document/anno_doc.h"
#include "store/anno_list.h"

namespace anno {

// The entry types whose user data is, as a rule, a host block.
bool hasUserDataBlock(uint16_t type);
// Whether ANClearUserData frees the host's block of entry `e` (type-1 ids
// with the top bytes of annotations built from tags carry a chunker item
// id instead).
bool ownsUserDataBlock(const ANNOLISTENTRY& e);

// The handles of the blocks a document made, with their sizes: flat arrays
// probed linearly from the handle's hash, so that recording a block
// allocates nothing but an occasional doubling of the arrays.
class MadeBlocks {
 public:
  // REQUIRES: `handle` is not 0 and not recorded.
  void insert(uint64_t handle, uint32_t size);
  // The size recorded for `handle`, 0 when it is not recorded.
  uint32_t sizeOf(uint64_t handle) const;
  void erase(uint64_t handle);
  // The recorded handles, in no particular order.
  std::vector<uint64_t> handles() const;

 private:
  size_t home(uint64_t handle) const;
  size_t find(uint64_t handle) const;  // its slot, or handles_.size()
  void grow();

  // Slot by slot (handle 0: empty); a power of two in length, at most 3/4
  // used. Apart rather than in pairs, which would pad each slot to 16 bytes.
  std::vector<uint64_t> handles_;
  std::vector<uint32_t> sizes_;
  size_t count_ = 0;
};

class UserDataLedger {
 public:
  // A new block of `size` bytes (at least 4) that the document owns: its
  // first word is its size, the rest is copied from `contents` (null:
  // zeros). 0 when it cannot be had.
  uint64_t make(uint32_t size, const void* contents = nullptr);
  // The size of a block the document made, 0 when `value` is not one.
  uint32_t madeSize(uint64_t value) const { return made_.sizeOf(value); }
  void addBorrowed(uint64_t value) { borrowed_.insert(value); }
  bool isBorrowed(uint64_t value) const { return borrowed_.count(value) != 0; }
  // Forgets `value` in both kinds (it has been freed, or none holds it).
  void forget(uint64_t value);
  // Frees the made blocks and forgets the borrowed values that no entry of
  // `list` holds (a null list holds none).
  void releaseUnheld(ANNOLIST* list);

 private:
  MadeBlocks made_;
  std::unordered_set<uint64_t> borrowed_;
};

// A new zeroed user-data block of `size` bytes for the document `doc`,
// whose first word is its size; the document frees it. 0 when it cannot
// be had.
uint64_t newUserDataBlock(uint64_t doc, uint32_t size);
// Frees the document's own blocks that no list entry holds, for example
// one an insertion did not take. Does nothing when the list cannot be
// pinned (a block then stays rather than being freed while held).
void releaseUnheldUserData(uint64_t doc);
void releaseUnheldUserData(ANNODOC* doc);

}  // namespace anno

#endif  // ANNO_STORE_USER_DATA_H
