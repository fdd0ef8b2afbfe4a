// Option storage behind DAGetOption, DASetOption and DAAddOptionItem.
#include "document_options.h"

#include <cstring>

#include "anno/host.h"
#include "result_codes.h"

namespace engine {

namespace {

// Keeps option values as raw bytes and checks them on the way in and out. A view handle has its
// own map laid over the document's: reads try the view's map first and then the document's, while
// writes go only to the map of the handle given, so a view's setting does not reach the document.
// List items have no such layer and are always appended to the document.
constexpr uint32_t kMaxOptionBytes = 1u << 20;

const std::vector<uint8_t>* findOption(const DocumentHandle& handle, uint32_t id) {
  const auto* own = handle.isView ? &handle.viewOptions : &handle.document->options;
  auto it = own->find(id);
  if (it != own->end()) return &it->second;
  if (!handle.isView) return nullptr;
  it = handle.document->options.find(id);
  return it == handle.document->options.end() ? nullptr : &it->second;
}

}  // namespace

uint32_t readOption(const DocumentHandle& handle, uint32_t id, void* value, uint32_t* size) {
  if (value == nullptr || size == nullptr) return kBadParam;
  const std::vector<uint8_t>* stored = findOption(handle, id);
  uint32_t osCharSet = kOSCharSet;
  const void* bytes = stored != nullptr ? stored->data() : nullptr;
  uint32_t length = stored != nullptr ? static_cast<uint32_t>(stored->size()) : 0;
  // Only a view falls back to the system character set; a document handle without a stored value
  // gets kNotFound.
  if (stored == nullptr && handle.isView && id == DAOPT_VIEWCHARSET) {
    bytes = &osCharSet;
    length = sizeof osCharSet;
  }
  if (bytes == nullptr) return kNotFound;
  // On a buffer that is too small, neither the value nor *size is changed.
  if (*size < length) return kBadParam;
  if (length > 0) std::memcpy(value, bytes, length);
  *size = length;
  return 0;
}

uint32_t writeOption(DocumentHandle* handle, uint32_t id, const void* value, uint32_t size) {
  if ((value == nullptr && size > 0) || size > kMaxOptionBytes) return kBadParam;
  if (id == DAOPT_VIEWCHARSET) {
    uint32_t charSet = 0;
    // The size must be checked first, as the copy below always reads four bytes.
    if (size != sizeof charSet) return kBadParam;
    std::memcpy(&charSet, value, sizeof charSet);
    if (charSet != CACHARSET_UNICODE && charSet != UTCHARSET_LATIN1) return kBadParam;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(value);
  auto& options = handle->isView ? handle->viewOptions : handle->document->options;
  options[id] = std::vector<uint8_t>(bytes, bytes + size);
  return 0;
}

uint32_t charSetOf(const DocumentHandle& handle) {
  uint32_t charSet = kOSCharSet;
  uint32_t size = sizeof charSet;
  // The result can be ignored: a failed read leaves charSet at the default set above.
  readOption(handle, DAOPT_VIEWCHARSET, &charSet, &size);
  return charSet;
}

uint32_t addOptionItem(Document* document, uint32_t id, const void* item, uint32_t size) {
  if (item == nullptr || size == 0 || size > kMaxOptionBytes) return kBadParam;
  OptionItem copy;
  if (id == DAOPT_STAMPFILES || id == DAOPT_STAMPURLS) {
    if (size != sizeof(DASTAMPDEF)) return kBadParam;
    DASTAMPDEF def;
    std::memcpy(&def, item, sizeof def);
    if (def.name == nullptr || def.source == nullptr) return kBadParam;
    copy.isStampDef = true;
    // Copies the characters, so the name and source stay usable after the caller frees its
    // strings; the raw bytes stored below still hold only the caller's pointers.
    copy.name = def.name;
    copy.source = def.source;
    copy.kind = def.kind;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(item);
  copy.bytes.assign(bytes, bytes + size);
  document->optionItems[id].push_back(std::move(copy));
  return 0;
}

}  // namespace engine
