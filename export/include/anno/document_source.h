// What the export and the searches read of an open document, in the
// engine's numbering: its sections (type, items, characters, flags, page
// size), its change items with their text, the kind of hidden text, the
// names of objects, the boxes of characters on a page and the stamp
// definitions among its options. The annotation module reads the
// document through its host services on its own; a session reads the
// rest only through this interface, so another engine can stand behind
// it. Every call returns 0 or the engine's code of its refusal.
#ifndef ANNO_DOCUMENT_SOURCE_H
#define ANNO_DOCUMENT_SOURCE_H

#include <cstdint>

#include "anno/export_api.h"

namespace anno {

class ANNO_EXPORT_API DocumentSource {
 public:
  // One change item of a section.
  struct Item {
    uint32_t itemId = 0;  // (section << 16) | index
    uint32_t type = 0;    // 7 text, 0 object or break, 66 tag start, 68 tag end, 240/241 invisible
    uint32_t value[3] = {0, 0, 0};   // the item's values (value[0] of an object: 1)
    uint32_t firstPos = 0;           // document position of its first character
    uint32_t chars = 0;              // character positions it holds
    uint32_t hidden = 0;             // 1: hidden text
    const uint16_t* text = nullptr;  // its UTF-16 text (U+FFFC for an object), or null
  };
  // A character's box on its page, in points from the page's top left.
  struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
  };

  virtual ~DocumentSource();

  // The document's handle, as the annotation module knows it.
  virtual uint64_t handle() const = 0;
  virtual uint32_t sectionCount(uint32_t* count) = 0;
  virtual uint32_t sectionInfo(uint32_t section, uint32_t* type, uint32_t* items,
                               uint32_t* chars) = 0;
  // ENGINE_SECTION_* bits (a continuation section adds no page).
  virtual uint32_t sectionFlags(uint32_t section, uint32_t* flags) = 0;
  // The page size in points; refused when none is known.
  virtual uint32_t sectionSize(uint32_t section, double* width, double* height) = 0;
  virtual uint32_t getItem(uint32_t itemId, Item* item) = 0;
  // ENGINE_HIDDEN_* of a hidden text item.
  virtual uint32_t hiddenKind(uint32_t itemId, uint32_t* kind) = 0;
  // The kind in words, singular or plural by `count` ("tracked deletion"),
  // or null for a kind the source does not name.
  virtual const char* hiddenKindName(uint32_t kind, uint32_t count) = 0;
  // An object's name (alt text, file name; UTF-8), valid while the document is open.
  virtual uint32_t objectName(uint32_t itemId, const char** name) = 0;
  // The box of the character at document position `pos`; refused off a page.
  virtual uint32_t charBox(uint32_t pos, Box* box) = 0;
  // The number of items of a list option, and the stamp definition `index`
  // of a stamp option: its name, source and kind.
  virtual uint32_t optionItemCount(uint32_t optionId) = 0;
  virtual uint32_t stampDef(uint32_t optionId, uint32_t index, const char** name,
                            const char** source, uint32_t* kind) = 0;
};

}  // namespace anno

#endif  // ANNO_DOCUMENT_SOURCE_H
