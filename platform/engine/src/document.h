// The engine's in-memory document: sections of change items, the text of
// their character positions, the tag ranges, and the options and option
// items that the document-access services read and write.
//
// A document's structure never changes after its loader built it, so every
// query here is const; options and option items are the only mutable parts
// and are touched only under the lock of the document's handle-table shard.
#ifndef ENGINE_DOCUMENT_H
#define ENGINE_DOCUMENT_H

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "anno/engine_builder.h"
#include "page_geometry.h"

namespace engine {

// kNone ("no id" in every id field) and the invisible item types are those
// of the builder's public header.
constexpr uint32_t kMaxSectionItems = 65536;
constexpr uint32_t kMaxSectionChars = 65536;
// Section 0xFFFF would give item 0xFFFF of it the id "all ones".
constexpr uint32_t kMaxSections = 0xFFFF;

constexpr uint32_t kTypeStruct = 0;  // value[0] 1: object, 0: break
constexpr uint32_t kTypeText = 7;
constexpr uint32_t kTypeTagStart = 66;
constexpr uint32_t kTypeTagEnd = 68;

constexpr uint16_t kObjectChar = 0xFFFC;

inline uint32_t sectionOf(uint32_t id) { return id >> 16; }
inline uint32_t indexOf(uint32_t id) { return id & 0xFFFFu; }
inline uint32_t makeId(uint32_t section, uint32_t index) { return (section << 16) | index; }

// An item as the services report it, unpacked from its ItemRecord.
struct Item {
  uint32_t type = 0;
  uint32_t value[3] = {0, 0, 0};  // as the chunker reports them
  uint32_t firstChar = 0;         // section index of its first position (or of the
                                  // next position, when it holds none)
  uint32_t chars = 0;             // character positions it holds
  bool hidden = false;            // text not delivered by content reads
  uint32_t hiddenKind = 0;        // why (ENGINE_HIDDEN_*); 0 when not hidden

  bool isText() const { return type == kTypeText; }
  bool isObject() const { return type == kTypeStruct && value[0] == 1; }
  bool hasSecondNumbering() const { return isText() && value[2] != kNone; }
};

// What a section keeps of an item: 12 bytes. The words the chunker reports
// that follow from the item's place (its character ids, its length) are
// computed when asked for.
struct ItemRecord {
  uint32_t firstChar = 0;  // as Item::firstChar
  // Text: the second numbering's first id (kNone: none); any other item:
  // its value[0] (1 object / 0 break, the tag type, 0 invisible).
  uint32_t word = 0;
  uint32_t chars : 17;  // at most kMaxSectionChars
  uint32_t hidden : 4;  // ENGINE_HIDDEN_* (at most 15); 0: visible
  uint32_t type : 8;    // every change type an item can have is below 256

  ItemRecord() : chars(0), hidden(0), type(0) {}
  // Unpacked; `section` is the number of the section holding it.
  Item unpack(uint32_t section) const;
};
static_assert(sizeof(ItemRecord) == 12, "a small record per item");

struct Section {
  uint32_t type = 0;
  // Started only because the section before it ran out of ids: the same
  // page goes on here, so a filter draws no page break before it.
  bool continuation = false;
  uint32_t firstPos = 0;  // document position of its first character
  std::vector<ItemRecord> items;
  std::vector<uint16_t> text;  // one unit per position; U+FFFC for objects
  // The names of the section's named objects by item index, in index order.
  std::vector<std::pair<uint32_t, std::string>> objectNames;

  uint32_t chars() const { return static_cast<uint32_t>(text.size()); }
  uint32_t itemCount() const { return static_cast<uint32_t>(items.size()); }
};

// The flag word of a section's record (ENGINE_SECTION_* of engine.h).
constexpr uint32_t kSectionContinuation = 0x1;
inline uint32_t sectionFlags(const Section& section) {
  return section.continuation ? kSectionContinuation : 0;
}

// One tagged range: the tag's own item and the item that closes it.
struct TagRange {
  uint32_t start = kNone;
  uint32_t end = kNone;  // kNone: the tag is never closed
};

// One item of a list-valued option, as DAAddOptionItem handed it over.
struct OptionItem {
  std::vector<uint8_t> bytes;  // the item as given
  bool isStampDef = false;     // the fields below are filled
  std::string name;
  std::string source;
  uint32_t kind = 0;
};

class Document {
 public:
  // Sections are filled by DocumentBuilder, which keeps the invariants:
  // at least one section, ids within limits, firstPos and firstChar in order.
  std::vector<Section> sections;
  std::map<uint32_t, std::vector<TagRange>> tags;  // by tag type, in order
  bool hasChunker = true;

  std::map<uint32_t, std::vector<uint8_t>> options;
  // A deque keeps the strings where they are while items are added.
  std::map<uint32_t, std::deque<OptionItem>> optionItems;
  // By section: page sizes and character boxes, for documents whose reader
  // gave any (page_geometry.h); empty otherwise.
  std::vector<SectionGeometry> geometry;
  // The bytes read, kept only with geometry (EngineSourceBytes).
  std::string source;

  uint32_t sectionCount() const { return static_cast<uint32_t>(sections.size()); }
  uint32_t totalChars() const;

  // The item `id`, or nothing when there is none.
  std::optional<Item> item(uint32_t id) const;
  bool hasItem(uint32_t id) const;
  // The id of the item after `id` in document order, skipping empty
  // sections; kNone after the last. REQUIRES: item(id) is not null.
  uint32_t nextItemId(uint32_t id) const;
  // The id of the item holding document position `pos`; kNone beyond the
  // document.
  uint32_t itemAtPosition(uint32_t pos) const;
  // The document position of the first character at or after item `id`;
  // `id` may be (section << 16) of an empty section. False when no such item.
  bool positionOfItem(uint32_t id, uint32_t* pos) const;
  // The section's second-numbering range; false when no item has one.
  bool secondNumberingRange(uint32_t section, uint32_t* first, uint32_t* last) const;
  // The UTF-16 text of item `id` (null when it holds no position).
  const uint16_t* textOf(uint32_t id) const;
  // The name of object `id` (UTF-8), or null when it is no named object.
  const std::string* objectName(uint32_t id) const;
};

}  // namespace engine

#endif  // ENGINE_DOCUMENT_H
