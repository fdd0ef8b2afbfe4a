// Where things are in an annotation text, for error messages: the line and
// column at which an element begins. The DOM reader keeps no locations, so
// a small scanner of its own finds them; it knows strings and escapes,
// counts open objects only (no stack) and reads each byte at most once.
#ifndef ANNO_JSON_ELEMENT_LOCATOR_H
#define ANNO_JSON_ELEMENT_LOCATOR_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace anno {

// 1-based line and column (columns count characters, a tab as one; a line
// ends at LF, CR or CR LF). {0, 0}: not known.
struct TextLocation {
  uint32_t line = 0;
  uint32_t column = 0;
};

// The place of byte `offset` of `text` (offset <= length).
TextLocation locateOffset(const char* text, size_t length, size_t offset);

// The place where element `index` (0-based) begins: the index-th '{' that
// lies in no object and in no string. {0, 0} when there is none.
// REQUIRES: text is well-formed JSON (as it is once elements were read).
TextLocation locateElement(const char* text, size_t length, uint32_t index);

// locateElement for each of `indices` (ascending), in one pass over the
// text; an index without element gives {0, 0}.
std::vector<TextLocation> locateElements(const char* text, size_t length,
                                         const std::vector<uint32_t>& indices);

}  // namespace anno

#endif  // ANNO_JSON_ELEMENT_LOCATOR_H
