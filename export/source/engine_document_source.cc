/*
 * Answers a document source's questions by passing them to the engine with the handle given at
 * construction; only the name of a hidden kind is asked without it. The engine's result codes go
 * back unchanged, so callers see its own failures. Items and character boxes are fetched into the
 * engine's records and then carried over field by field, which keeps the engine's types out of the
 * interface.
 */
#include "engine_document_source.h"

#include "anno/engine.h"

namespace anno {

// Defined here, not inline in the class, so whatever destroys a DocumentSource must link this
// definition, other implementations included.
DocumentSource::~DocumentSource() = default;

uint32_t EngineDocumentSource::sectionCount(uint32_t* count) {
  return EngineSectionCount(doc_, count);
}

uint32_t EngineDocumentSource::sectionInfo(uint32_t section, uint32_t* type, uint32_t* items,
                                           uint32_t* chars) {
  return EngineSectionInfo(doc_, section, type, items, chars);
}

uint32_t EngineDocumentSource::sectionFlags(uint32_t section, uint32_t* flags) {
  return EngineSectionFlags(doc_, section, flags);
}

uint32_t EngineDocumentSource::sectionSize(uint32_t section, double* width, double* height) {
  return EngineSectionSize(doc_, section, width, height);
}

uint32_t EngineDocumentSource::getItem(uint32_t itemId, Item* item) {
  ENGINEITEM e;
  // On failure `item` is left as the caller had it; the fields are filled only from a record the
  // engine answered for.
  if (uint32_t rc = EngineGetItem(doc_, itemId, &e)) return rc;
  item->itemId = e.itemId;
  item->type = e.type;
  for (int i = 0; i < 3; ++i) item->value[i] = e.value[i];
  item->firstPos = e.firstPos;
  item->chars = e.chars;
  item->hidden = e.hidden;
  item->text = e.text;
  return ENGINE_OK;
}

uint32_t EngineDocumentSource::hiddenKind(uint32_t itemId, uint32_t* kind) {
  return EngineGetHiddenKind(doc_, itemId, kind);
}

const char* EngineDocumentSource::hiddenKindName(uint32_t kind, uint32_t count) {
  return EngineHiddenKindName(kind, count);
}

uint32_t EngineDocumentSource::objectName(uint32_t itemId, const char** name) {
  return EngineGetObjectName(doc_, itemId, name);
}

uint32_t EngineDocumentSource::charBox(uint32_t pos, Box* box) {
  ENGINEBOX b;
  // As in getItem, `box` is written only on success.
  if (uint32_t rc = EngineCharBox(doc_, pos, &b)) return rc;
  *box = Box{b.left, b.top, b.right, b.bottom};
  return ENGINE_OK;
}

uint32_t EngineDocumentSource::optionItemCount(uint32_t optionId) {
  return EngineOptionItemCount(doc_, optionId);
}

uint32_t EngineDocumentSource::stampDef(uint32_t optionId, uint32_t index, const char** name,
                                        const char** source, uint32_t* kind) {
  return EngineGetStampDef(doc_, optionId, index, name, source, kind);
}

}  // namespace anno
