// The CH chunker services: items, stepping, sections and runs (a run is a
// section here) and tags, over the document of a chunker handle.
#include <cstring>
#include <optional>

#include "anno/host.h"
#include "service_call.h"

using engine::Document;
using engine::Engine;
using engine::Item;
using engine::kBadParam;
using engine::kNone;
using engine::kNotFound;
using engine::makeId;
using engine::Section;
using engine::sectionOf;
using engine::serve;
using engine::Service;

namespace {

using engine::kNoSecondNumbering;

void fillInfo(CHINFO* info, uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
  info->word[0] = w0;
  info->word[1] = w1;
  info->word[2] = w2;
  info->word[3] = w3;
}

// The character id after `id` in text item `item` for stepping kind 2
// (main numbering) or 19 (second numbering). An id of the numbering steps
// on; kNone or `other` (the other numbering's first id) starts at the
// numbering's first id, so every answer lies after `id` or starts afresh
// and stepping cannot come round again.
uint32_t nextCharId(const Item& item, uint32_t kind, uint32_t id, uint32_t other,
                    uint32_t* nextId) {
  uint32_t first = kind == 2 ? item.value[0] : item.value[2];
  if (first == kNone || item.chars == 0) return kNotFound;
  const bool inside = id != kNone && id >= first && id - first < item.chars;
  if (!inside && (id == kNone || id == other)) {
    *nextId = first;
    return 0;
  }
  if (!inside || id - first + 1 >= item.chars) return kNotFound;
  *nextId = id + 1;
  return 0;
}

// The chunker's form of an item.
void fillItem(const Item& found, CHITEM* item) {
  std::memset(item, 0, sizeof *item);
  item->type = found.type;
  for (int i = 0; i < 3; ++i) item->value[i] = found.value[i];
}

}  // namespace

extern "C" {

uint32_t CHGetChangeItem(uint64_t hChunker, uint32_t itemId, CHITEM* item, uint32_t* nextId) {
  return serve(Service::CHGetChangeItem, [&](Engine& e) {
    auto doc = e.handles().chunker(hChunker);
    if (doc == nullptr || item == nullptr) return kBadParam;
    std::optional<Item> found = doc->item(itemId);
    if (!found) return kNotFound;
    fillItem(*found, item);
    if (nextId != nullptr) *nextId = doc->nextItemId(itemId);
    return 0u;
  });
}

uint32_t CHGetItemText(uint64_t hChunker, uint32_t itemId, CHITEM* item, uint32_t* nextId,
                       const uint16_t** text) {
  return serve(Service::CHGetItemText, [&](Engine& e) {
    auto doc = e.handles().chunker(hChunker);
    if (doc == nullptr || item == nullptr || text == nullptr) return kBadParam;
    std::optional<Item> found = doc->item(itemId);
    if (!found) return kNotFound;
    fillItem(*found, item);
    if (nextId != nullptr) *nextId = doc->nextItemId(itemId);
    // The sections' text never changes once loaded: the span stays valid
    // while the document is open.
    *text = found->isText() ? doc->textOf(itemId) : nullptr;
    return 0u;
  });
}

uint32_t CHNextItemId(uint64_t hChunker, uint32_t kind, uint32_t id, uint32_t* nextId,
                      uint32_t other, uint32_t flags, uint32_t itemId) {
  // Kind 2 always steps the main numbering, so flag 0x800000 (main numbering
  // although the item has a second) changes nothing.
  (void)flags;
  return serve(Service::CHNextItemId, [&](Engine& e) {
    auto doc = e.handles().chunker(hChunker);
    if (doc == nullptr || nextId == nullptr) return kBadParam;
    if (kind == 0) {
      if (!doc->hasItem(id)) return kNotFound;
      uint32_t next = doc->nextItemId(id);
      if (next == kNone) return kNotFound;
      *nextId = next;
      return 0u;
    }
    if (kind != 2 && kind != 19) return kBadParam;
    std::optional<Item> item = doc->item(itemId);
    if (!item || !item->isText()) return kNotFound;
    return nextCharId(*item, kind, id, other, nextId);
  });
}

uint32_t CHGetItemId(uint64_t hChunker, uint32_t kind, uint32_t index, uint32_t* itemId) {
  return serve(Service::CHGetItemId, [&](Engine& e) {
    auto doc = e.handles().chunker(hChunker);
    if (doc == nullptr || itemId == nullptr) return kBadParam;
    if (kind == 1) {
      if (index >= doc->sectionCount()) return kNotFound;
      *itemId = makeId(index, 0);
      return 0u;
    }
    if (kind != 2) return kBadParam;
    uint32_t id = doc->itemAtPosition(index);
    if (id == kNone) return kNotFound;
    *itemId = id;
    return 0u;
  });
}

uint32_t CHGetItem(uint64_t hChunker, uint32_t kind, uint32_t id, CHITEM* item, uint32_t flags) {
  (void)flags;
  return serve(Service::CHGetItem, [&](Engine& e) {
    auto doc = e.handles().chunker(hChunker);
    if (doc == nullptr || item == nullptr || kind != 1) return kBadParam;
    if ((id & 0xFFFFu) != 0 || sectionOf(id) >= doc->sectionCount()) {
      return kNotFound;
    }
    const Section& section = doc->sections[sectionOf(id)];
    std::memset(item, 0, sizeof *item);
    item->type = section.type;
    item->value[0] = section.itemCount();
    item->value[1] = section.chars();
    item->value[2] = section.firstPos;
    item->value[3] = sectionFlags(section);
    return 0u;
  });
}

uint32_t CHGetItemCountById(uint64_t hChunker, uint32_t kind, uint32_t id, uint32_t* count) {
  return serve(Service::CHGetItemCountById, [&](Engine& e) {
    auto doc = e.handles().chunker(hChunker);
    if (doc == nullptr || count == nullptr || kind != 2) return kBadParam;
    return doc->positionOfItem(id, count) ? 0u : kNotFound;
  });
}

uint32_t CHGetRunFromItemId(uint64_t hChunker, uint32_t itemId, uint32_t* run) {
  return serve(Service::CHGetRunFromItemId, [&](Engine& e) {
    auto doc = e.handles().chunker(hChunker);
    if (doc == nullptr || run == nullptr) return kBadParam;
    uint32_t position;
    if (!doc->positionOfItem(itemId, &position)) return kNotFound;
    *run = sectionOf(itemId);
    return 0u;
  });
}

uint32_t CHGetRunInfo(uint64_t hChunker, uint32_t run, uint32_t kind, CHINFO* info) {
  return serve(Service::CHGetRunInfo, [&](Engine& e) {
    auto doc = e.handles().chunker(hChunker);
    if (doc == nullptr || info == nullptr) return kBadParam;
    if (run >= doc->sectionCount()) return kNotFound;
    const Section& section = doc->sections[run];
    uint32_t first = kNone, last = kNone;
    switch (kind) {
      case 0:
        fillInfo(info, run, makeId(run, 0), section.itemCount(), section.chars());
        return 0u;
      case 2:
        if (section.chars() > 0) {
          first = makeId(run, 0);
          last = makeId(run, section.chars() - 1);
        }
        fillInfo(info, first, last, 0, 0);
        return 0u;
      case 9: {
        bool found = doc->secondNumberingRange(run, &first, &last);
        if (!found) first = last = kNone;
        fillInfo(info, first, last, 0, 0);
        return found ? 0u : kNoSecondNumbering;
      }
      default:
        return kBadParam;
    }
  });
}

uint32_t CHGetSectionInfo(uint64_t hChunker, uint32_t index, CHINFO* info) {
  return serve(Service::CHGetSectionInfo, [&](Engine& e) {
    auto doc = e.handles().chunker(hChunker);
    if (doc == nullptr || info == nullptr) return kBadParam;
    if (index >= doc->sectionCount()) return kNotFound;
    const Section& section = doc->sections[index];
    fillInfo(info, section.type, section.itemCount(), makeId(index, 0), section.chars());
    return 0u;
  });
}

uint32_t CHGetTagTypeListSize(uint64_t hChunker, uint32_t tagType, uint32_t flags) {
  (void)flags;
  return engine::serveValue<uint32_t>(Service::CHGetTagTypeListSize, 0, [&](Engine& e) -> uint32_t {
    auto doc = e.handles().chunker(hChunker);
    if (doc == nullptr) return 0;
    auto it = doc->tags.find(tagType);
    return it == doc->tags.end() ? 0 : static_cast<uint32_t>(it->second.size());
  });
}

uint32_t CHGetTagsOfType(uint64_t hChunker, uint32_t tagType, void* buffer, uint32_t count) {
  return serve(Service::CHGetTagsOfType, [&](Engine& e) {
    auto doc = e.handles().chunker(hChunker);
    if (doc == nullptr || (buffer == nullptr && count > 0)) return kBadParam;
    auto it = doc->tags.find(tagType);
    size_t available = it == doc->tags.end() ? 0 : it->second.size();
    uint32_t* out = static_cast<uint32_t*>(buffer);
    for (size_t i = 0; i < count && i < available; ++i) {
      uint32_t record[3] = {it->second[i].start, it->second[i].end, 0};
      std::memcpy(out + 3 * i, record, sizeof record);
    }
    // Asking for more tags than there are is answered with what there is.
    return count <= available ? 0u : kNotFound;
  });
}

}  // extern "C"
