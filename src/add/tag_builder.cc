// ANBuildAnnos: turns the tagged ranges of three tag types in the
// chunker's change-item stream into text highlights, once per document.
// The highlights refer to styles the module never defines (0x1002,
// 0x1004); hosts define them, or tracking ignores the highlights.
#include <cstdint>

#include "add/placement.h"
#include "anno/host.h"
#include "document/anno_doc.h"
#include "document/guard.h"
#include "host/host_block.h"

namespace anno {

namespace {

struct TagKind {
  uint32_t tagType;
  uint32_t display;  // style reference
  uint32_t idBits;   // OR-ed into the running number of the annotation id
};

// In the order in which they are built (ids are numbered across them).
constexpr TagKind kTagKinds[] = {
    {0x80020008u, ANDISPLAY_STYLE | 0x1004u, 0x82000000u},
    {0x8003000Cu, ANDISPLAY_STYLE | 0x1002u, 0x84000000u},
    {0x801D0010u, ANDISPLAY_STYLE | 0x1002u, 0x84000000u},
};
// The highlight of this tag type also records, in its end's kind and
// textIndex, the item that follows the tag and that item's first character
// id, for the kind-3 search of ANFindAnno.
constexpr uint32_t kFollowerRecordingTag = 0x80020008u;

constexpr uint32_t kTagRecordSize = 12;  // word 0: the tag item's id
constexpr uint32_t kBuiltEventMask = 0x2F;
constexpr uint32_t kBuiltRecordSize = 80;

// The tag list block, freed on every exit.
class TagList {
 public:
  explicit TagList(uint32_t count)
      : block_(count <= UINT32_MAX / kTagRecordSize ? HostBlock::allocate(count * kTagRecordSize)
                                                    : HostBlock()) {}

  // The block's handle is its address on this host.
  void* memory() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(block_.handle())); }
  uint32_t itemId(uint32_t i) const {
    return static_cast<const uint32_t*>(memory())[i * (kTagRecordSize / 4)];
  }
  explicit operator bool() const { return static_cast<bool>(block_); }

 private:
  HostBlock block_;
};

// The ids of the closing item of the tag in `tagId` and of the item that
// follows it (all ones after the document's last item), or false when a
// read fails first. The tag's own item is examined first, as a closing
// item only; tags of the same type nested inside are passed over with
// their own closing items.
bool findCloser(uint64_t chunker, uint32_t tagType, uint32_t tagId, uint32_t* closer,
                uint32_t* follower) {
  CHITEM item{};
  uint32_t id = tagId;
  uint32_t next = 0;
  if (CHGetChangeItem(chunker, id, &item, &next) != 0) return false;
  uint32_t open = 0;  // nested tags of the type not yet closed
  for (bool own = true;; own = false) {
    if (item.type == CHTYPE_TAGEND && item.value[0] == tagType) {
      if (open == 0) break;
      --open;
    } else if (!own && item.type == CHTYPE_TAGSTART && item.value[0] == tagType) {
      ++open;
    }
    id = next;
    if (CHGetChangeItem(chunker, id, &item, &next) != 0) return false;
  }
  *closer = id;
  *follower = next;
  return true;
}

VTRANNOTYPES builtRecord(const TagKind& kind, uint32_t annoNumber, uint32_t tagId, uint32_t closer,
                         uint32_t follower, uint64_t chunker) {
  VTRANNOTYPES r{};
  r.list.size = kBuiltRecordSize;
  r.list.annoId = annoNumber | kind.idBits;
  r.list.start = ANNOPOS{tagId, ANPOS_NONE, 0, 0};
  // A tag closed by the document's last item ends just after it, not at
  // the all-ones id: the block index records every block a range touches.
  r.list.end = ANNOPOS{follower != ANPOS_NONE ? follower : closer + 1, ANPOS_NONE, 0, 0};
  if (kind.tagType == kFollowerRecordingTag) {
    CHITEM next{};
    CHGetChangeItem(chunker, follower, &next, nullptr);
    r.list.end.kind = follower;
    r.list.end.textIndex = next.type == CHTYPE_TEXT ? next.value[0] : ANPOS_NONE;
  }
  r.list.eventMask = kBuiltEventMask;
  r.list.userData = tagId;
  r.list.data.hilite.display = kind.display;
  return r;
}

void buildTagsOfType(uint64_t doc, ANNODOC* rec, const TagKind& kind) {
  const uint64_t chunker = rec->hChunker;
  const uint32_t n = CHGetTagTypeListSize(chunker, kind.tagType, 1);
  if (n == 0) return;
  TagList tags(n);
  if (!tags) return;
  // Without the list the block holds no item ids: the type is passed over
  // as when the block cannot be had.
  if (CHGetTagsOfType(chunker, kind.tagType, tags.memory(), n) != 0) return;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t tagId = tags.itemId(i);
    uint32_t closer = 0;
    uint32_t follower = 0;
    if (!findCloser(chunker, kind.tagType, tagId, &closer, &follower)) continue;
    VTRANNOTYPES r = builtRecord(kind, rec->tagCounter + i, tagId, closer, follower, chunker);
    try {
      placeAnno(doc, ANTYPE_HILITE, &r, 0);
    } catch (...) {
      // A tag that cannot be placed is left out; the others still are.
    }
  }
  // Skipped tags use up their numbers too, so ids stay unique.
  rec->tagCounter += n;
}

}  // namespace

extern "C" ANNO_API uint32_t ANBuildAnnos(uint64_t doc) {
  return guardCall([&]() -> uint32_t {
    DocRecord rec(doc);
    if (!rec.ok()) return rec.status();
    if (rec->tagsBuilt != 0) return ANERR_OK;
    for (const TagKind& kind : kTagKinds) buildTagsOfType(doc, rec.get(), kind);
    rec->tagsBuilt = 1;
    return ANERR_OK;
  });
}

}  // namespace anno
