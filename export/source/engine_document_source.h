// The reference engine as a document source: every call one of the
// engine's own (anno/engine.h) on the document's handle.
#ifndef ANNO_EXPORT_ENGINE_DOCUMENT_SOURCE_H
#define ANNO_EXPORT_ENGINE_DOCUMENT_SOURCE_H

#include "anno/document_source.h"

namespace anno {

class EngineDocumentSource : public DocumentSource {
 public:
  // REQUIRES: `doc` stays open while this source is used.
  explicit EngineDocumentSource(uint64_t doc) : doc_(doc) {}

  uint64_t handle() const override { return doc_; }
  uint32_t sectionCount(uint32_t* count) override;
  uint32_t sectionInfo(uint32_t section, uint32_t* type, uint32_t* items, uint32_t* chars) override;
  uint32_t sectionFlags(uint32_t section, uint32_t* flags) override;
  uint32_t sectionSize(uint32_t section, double* width, double* height) override;
  uint32_t getItem(uint32_t itemId, Item* item) override;
  uint32_t hiddenKind(uint32_t itemId, uint32_t* kind) override;
  const char* hiddenKindName(uint32_t kind, uint32_t count) override;
  uint32_t objectName(uint32_t itemId, const char** name) override;
  uint32_t charBox(uint32_t pos, Box* box) override;
  uint32_t optionItemCount(uint32_t optionId) override;
  uint32_t stampDef(uint32_t optionId, uint32_t index, const char** name, const char** source,
                    uint32_t* kind) override;

 private:
  uint64_t doc_;
};

}  // namespace anno

#endif  // ANNO_EXPORT_ENGINE_DOCUMENT_SOURCE_H
