// HandleTable: handle allocation and lookup.
#include "handle_table.h"

namespace engine {

namespace {

// Issues 64-bit handles and maps them to documents, views, chunkers and content readers. A handle
// joins a tag with a serial number shared by all kinds: the first document with a chunker yields
// 0xC4C0000000000001 for the chunker and 0xD0C0000000000002 for itself. Documents and views share
// one map and differ by isView. Shared pointers keep a document alive after its own handle is
// closed.
constexpr uint64_t kDocumentTag = 0xD0C0;
constexpr uint64_t kChunkerTag = 0xC4C0;
constexpr uint64_t kViewTag = 0x71E0;
constexpr uint64_t kContentTag = 0xCA00;

}  // namespace

uint64_t HandleTable::openDocument(std::shared_ptr<Document> document) {
  auto state = std::make_shared<DocumentHandle>();
  if (document->hasChunker) {
    state->chunker = make(kChunkerTag);
    // Copied, because the document handle takes over the pointer itself just below.
    chunkers_[state->chunker] = document;
  }
  state->document = std::move(document);
  uint64_t handle = make(kDocumentTag);
  documents_[handle] = std::move(state);
  return handle;
}

uint64_t HandleTable::openView(uint64_t chunker) {
  auto it = chunkers_.find(chunker);
  if (it == chunkers_.end()) return 0;
  auto state = std::make_shared<DocumentHandle>();
  state->document = it->second;
  state->chunker = chunker;
  state->isView = true;
  uint64_t handle = make(kViewTag);
  documents_[handle] = std::move(state);
  return handle;
}

uint64_t HandleTable::openContent(std::shared_ptr<DocumentHandle> view) {
  // Fetched first, since view is moved from in the next statement.
  std::shared_ptr<const Document> document = view->document;
  std::unique_ptr<ContentHandle> content(
      new ContentHandle{std::move(view), ContentReader(std::move(document))});
  uint64_t handle = make(kContentTag);
  contents_[handle] = std::move(content);
  return handle;
}

DocumentHandle* HandleTable::document(uint64_t handle) const {
  auto it = documents_.find(handle);
  return it == documents_.end() ? nullptr : it->second.get();
}

std::shared_ptr<DocumentHandle> HandleTable::documentShared(
    uint64_t handle) const {
  auto it = documents_.find(handle);
  return it == documents_.end() ? nullptr : it->second;
}

const Document* HandleTable::chunker(uint64_t handle) const {
  auto it = chunkers_.find(handle);
  return it == chunkers_.end() ? nullptr : it->second.get();
}

ContentHandle* HandleTable::content(uint64_t handle) const {
  auto it = contents_.find(handle);
  return it == contents_.end() ? nullptr : it->second.get();
}

bool HandleTable::close(uint64_t handle) {
  auto it = documents_.find(handle);
  if (it == documents_.end()) return false;
  // A view only borrows the chunker handle, so closing it must leave the entry for the document.
  // Without a chunker the stored handle is 0, which is never issued, and nothing is erased.
  if (!it->second->isView) chunkers_.erase(it->second->chunker);
  documents_.erase(it);
  return true;
}

bool HandleTable::closeContent(uint64_t handle) {
  return contents_.erase(handle) != 0;
}

uint64_t HandleTable::openViews() const {
  uint64_t views = 0;
  for (const auto& entry : documents_) views += entry.second->isView ? 1 : 0;
  return views;
}

}  // namespace engine
