// The engine API for geometry: page sizes and character boxes of the
// documents whose readers gave them (PDF).
#include "anno/engine.h"
#include "document.h"
#include "engine_state.h"
#include "hex_text.h"
#include "last_error.h"

using engine::Document;
using engine::Engine;
using engine::fail;

extern "C" {

// Answers come from the geometry stored beside a document's sections, read while the handle keeps
// the shard locked. Geometry is indexed by section but may cover fewer sections or be empty, so
// each lookup checks its range and reports ENGINE_ENOTFOUND for what is lacking. Outputs are
// written only once every check has passed.
uint32_t EngineSectionSize(uint64_t doc, uint32_t section, double* width, double* height) {
  auto handle = Engine::instance().handles().document(doc);
  if (handle == nullptr) return fail(ENGINE_EBADPARAM, "unknown document " + engine::hexText(doc));
  if (width == nullptr || height == nullptr) return fail(ENGINE_EBADPARAM, "null output pointer");
  const Document& d = *handle->document;
  if (section >= d.sectionCount()) {
    return fail(ENGINE_ENOTFOUND, "no section " + std::to_string(section));
  }
  if (section >= d.geometry.size() || d.geometry[section].width <= 0) {
    return fail(ENGINE_ENOTFOUND, "section " + std::to_string(section) + " has no page size");
  }
  *width = d.geometry[section].width;
  *height = d.geometry[section].height;
  return ENGINE_OK;
}

uint32_t EngineCharBox(uint64_t doc, uint32_t pos, ENGINEBOX* box) {
  auto handle = Engine::instance().handles().document(doc);
  if (handle == nullptr) return fail(ENGINE_EBADPARAM, "unknown document " + engine::hexText(doc));
  if (box == nullptr) return fail(ENGINE_EBADPARAM, "null box");
  const Document& d = *handle->document;
  // Turns a position in the document into an item, whose id then tells the section.
  uint32_t item = d.itemAtPosition(pos);
  if (item == engine::kNone) return fail(ENGINE_ENOTFOUND, "no position " + std::to_string(pos));
  uint32_t section = engine::sectionOf(item);
  // Boxes are indexed by character within the section: position 120 in a section that starts at
  // 100 is box 20.
  uint32_t index = pos - d.sections[section].firstPos;
  // The order matters, as each test makes the next one's indexing valid. An empty box counts as
  // none.
  if (section >= d.geometry.size() || index >= d.geometry[section].boxes.size() ||
      d.geometry[section].boxes[index].empty()) {
    return fail(ENGINE_ENOTFOUND, "position " + std::to_string(pos) + " has no box");
  }
  const engine::CharBox& found = d.geometry[section].boxes[index];
  *box = ENGINEBOX{found.left, found.top, found.right, found.bottom};
  return ENGINE_OK;
}

// The pointer leads into the document's own copy of the source and is not the caller's to free; it
// is good only while the document stays open. The length must be used with it, since the bytes may
// contain zeros.
uint32_t EngineSourceBytes(uint64_t doc, const char** bytes, size_t* length) {
  auto handle = Engine::instance().handles().document(doc);
  if (handle == nullptr) return fail(ENGINE_EBADPARAM, "unknown document " + engine::hexText(doc));
  if (bytes == nullptr || length == nullptr) return fail(ENGINE_EBADPARAM, "null output pointer");
  const Document& d = *handle->document;
  if (d.geometry.empty()) return fail(ENGINE_ENOTFOUND, "the document has no pages to draw again");
  *bytes = d.source.data();
  *length = d.source.size();
  return ENGINE_OK;
}

}  // extern "C"
