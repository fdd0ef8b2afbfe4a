// Document options as the DA services read and write them. A document keeps
// its options (from its fixture, EngineSetOption or DASetOption on it); a
// view has options of its own and falls back to its document's, and its
// character set (option 1) defaults to the operating system's.
#ifndef ENGINE_DOCUMENT_OPTIONS_H
#define ENGINE_DOCUMENT_OPTIONS_H

#include <cstdint>

#include "handle_table.h"

namespace engine {

constexpr uint32_t kOSCharSet = 0x00000001u;  // UTCHARSET_LATIN1

// Copies option `id` into `value`: 25 when the handle lacks it, 15 for null
// pointers or when *size (the room) is too small; on success *size is the
// bytes written. Nothing is written on failure.
uint32_t readOption(const DocumentHandle& handle, uint32_t id, void* value, uint32_t* size);
// Sets option `id`; option 1 takes a 4-byte character set, CACHARSET_UNICODE
// or UTCHARSET_LATIN1 (15 otherwise, the old value kept).
uint32_t writeOption(DocumentHandle* handle, uint32_t id, const void* value, uint32_t size);
// The character set content reads deliver.
uint32_t charSetOf(const DocumentHandle& handle);
// Adds a copy of `item` (`size` bytes) to list option `id`. For the stamp
// options the item is a DASTAMPDEF of 24 bytes whose strings are copied too.
uint32_t addOptionItem(Document* document, uint32_t id, const void* item, uint32_t size);

}  // namespace engine

#endif  // ENGINE_DOCUMENT_OPTIONS_H
