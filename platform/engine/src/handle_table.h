// The opaque handles of the document-access, chunker and content services:
// documents, their chunkers, second views and content readers. Each kind has
// its own tag in the top 16 bits, so a handle of the wrong kind, a closed
// one or a made-up one is simply not found.
#ifndef ENGINE_HANDLE_TABLE_H
#define ENGINE_HANDLE_TABLE_H

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "content_reader.h"
#include "document.h"

namespace engine {

// A document or a second view of one, as the DA services see it.
struct DocumentHandle {
  std::shared_ptr<Document> document;
  uint64_t chunker = 0;  // the document's chunker handle; 0 when none
  bool isView = false;
  uint64_t anno = 0;  // the value of DASetAnno
  std::map<uint32_t, std::vector<uint8_t>> viewOptions;  // a view's own
};

struct ContentHandle {
  std::shared_ptr<DocumentHandle> view;  // for its character set
  ContentReader reader;
};

class HandleTable {
 public:
  // Registers a loaded document and, unless it has none, its chunker.
  uint64_t openDocument(std::shared_ptr<Document> document);
  // A second view of the document of `chunker`; 0 when that is unknown.
  uint64_t openView(uint64_t chunker);
  uint64_t openContent(std::shared_ptr<DocumentHandle> view);

  // A document or view handle; null when unknown.
  DocumentHandle* document(uint64_t handle) const;
  std::shared_ptr<DocumentHandle> documentShared(uint64_t handle) const;
  const Document* chunker(uint64_t handle) const;
  ContentHandle* content(uint64_t handle) const;

  // Closes a document (and its chunker) or a view. Views and readers that
  // are still open keep the document's content alive.
  bool close(uint64_t handle);
  bool closeContent(uint64_t handle);

  uint64_t openViews() const;
  uint64_t openContents() const { return contents_.size(); }

 private:
  uint64_t make(uint64_t tag) { return (tag << 48) | ++serial_; }

  uint64_t serial_ = 0;
  std::unordered_map<uint64_t, std::shared_ptr<DocumentHandle>> documents_;
  std::unordered_map<uint64_t, std::shared_ptr<Document>> chunkers_;
  std::unordered_map<uint64_t, std::unique_ptr<ContentHandle>> contents_;
};

}  // namespace engine

#endif  // ENGINE_HANDLE_TABLE_H
