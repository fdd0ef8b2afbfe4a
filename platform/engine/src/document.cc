// Queries over the document model: items by id, document order, and the
// mapping between document character positions and items.
#include "document.h"

#include <algorithm>

namespace engine {

// Answers lookups over the finished section list, translating between item ids, document positions
// and stored records. An id carries its section in the upper 16 bits and its item index in the
// lower 16, so most lookups split it and check both halves before indexing. Position lookups use
// binary search and therefore depend on firstPos and firstChar rising in order, as the builder
// leaves them. Nothing here changes the document, and returned pointers refer to its own storage.
uint32_t Document::totalChars() const {
  if (sections.empty()) return 0;
  const Section& last = sections.back();
  return last.firstPos + last.chars();
}

Item ItemRecord::unpack(uint32_t section) const {
  Item item;
  item.type = type;
  item.firstChar = firstChar;
  item.chars = chars;
  item.hidden = hidden != 0;
  item.hiddenKind = hidden;
  if (type == kTypeText) {
    // Rebuilt from the item's place instead of being stored: text at character 5 of section 2 gets
    // the id 0x00020005.
    item.value[0] = makeId(section, firstChar);
    item.value[1] = chars;
    item.value[2] = word;
  } else {
    item.value[0] = word;
    // Only objects get a character id here; isObject() reads type and value[0], so both must be
    // set first.
    if (item.isObject()) item.value[1] = makeId(section, firstChar);
  }
  return item;
}

bool Document::hasItem(uint32_t id) const {
  uint32_t s = sectionOf(id);
  return s < sections.size() && indexOf(id) < sections[s].items.size();
}

std::optional<Item> Document::item(uint32_t id) const {
  if (!hasItem(id)) return std::nullopt;
  return sections[sectionOf(id)].items[indexOf(id)].unpack(sectionOf(id));
}

uint32_t Document::nextItemId(uint32_t id) const {
  uint32_t s = sectionOf(id);
  uint32_t i = indexOf(id) + 1;
  // Loops because several empty sections can follow each other. With sections of 3, 0 and 2 items,
  // the item after 0x00000002 is 0x00020000.
  while (s < sections.size()) {
    if (i < sections[s].items.size()) return makeId(s, i);
    ++s;
    i = 0;
  }
  return kNone;
}

uint32_t Document::itemAtPosition(uint32_t pos) const {
  // Also covers a document without sections, whose total is 0, so the search below always has a
  // section to step back to.
  if (pos >= totalChars()) return kNone;
  // The last section starting at or before pos holds it: an empty section
  // starts where the next one does, so it is never the last such one.
  auto sec = std::upper_bound(sections.begin(), sections.end(), pos,
                              [](uint32_t p, const Section& s) { return p < s.firstPos; }) -
             1;
  // For a section starting at 100, position 103 gives index 3. If its items end at 3, 3 and 8, the
  // third one is the holder; an item without positions that ends at 3 is passed over.
  uint32_t index = pos - sec->firstPos;
  // Item ends (firstChar + chars) never decrease, so the holder is the first
  // item ending after the index.
  auto it = std::partition_point(
      sec->items.begin(), sec->items.end(),
      [index](const ItemRecord& item) { return item.firstChar + item.chars <= index; });
  uint32_t s = static_cast<uint32_t>(sec - sections.begin());
  return makeId(s, static_cast<uint32_t>(it - sec->items.begin()));
}

bool Document::positionOfItem(uint32_t id, uint32_t* pos) const {
  uint32_t s = sectionOf(id);
  if (s >= sections.size()) return false;
  const Section& section = sections[s];
  uint32_t i = indexOf(id);
  // An empty section has no item to look up, but its start is still a valid place, so index 0 is
  // accepted for it.
  if (i == 0 && section.items.empty()) {
    *pos = section.firstPos;
    return true;
  }
  if (i >= section.items.size()) return false;
  *pos = section.firstPos + section.items[i].firstChar;
  return true;
}

bool Document::secondNumberingRange(uint32_t section, uint32_t* first, uint32_t* last) const {
  bool found = false;
  // The section number is not checked here; the caller must pass one below sectionCount().
  for (const ItemRecord& item : sections[section].items) {
    if (item.type != kTypeText || item.word == kNone || item.chars == 0) {
      continue;
    }
    uint32_t a = item.word;
    // Inclusive last id: 10 characters from 500 end at 509. Skipping items without characters
    // above keeps this from falling below the first id.
    uint32_t b = a + item.chars - 1;
    if (!found || a < *first) *first = a;
    if (!found || b > *last) *last = b;
    found = true;
  }
  return found;
}

const uint16_t* Document::textOf(uint32_t id) const {
  if (!hasItem(id)) return nullptr;
  const Section& section = sections[sectionOf(id)];
  const ItemRecord& it = section.items[indexOf(id)];
  if (it.chars == 0) return nullptr;
  // The text is not terminated; the item's chars gives its length.
  return section.text.data() + it.firstChar;
}

const std::string* Document::objectName(uint32_t id) const {
  if (!hasItem(id)) return nullptr;
  const auto& names = sections[sectionOf(id)].objectNames;
  uint32_t index = indexOf(id);
  // Needs the names sorted by item index. The search stops at the first entry not below the index,
  // which may belong to a later object, hence the equality test.
  auto it = std::lower_bound(names.begin(), names.end(), index,
                             [](const auto& entry, uint32_t i) { return entry.first < i; });
  return it != names.end() && it->first == index ? &it->second : nullptr;
}

}  // namespace engine
