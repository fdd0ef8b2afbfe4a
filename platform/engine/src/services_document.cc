// The DA document-access services and UTGetOSCharSet.
#include "anno/host.h"
#include "document_options.h"
#include "service_call.h"

using engine::DocumentHandle;
using engine::Engine;
using engine::kBadParam;
using engine::serve;
using engine::Service;

extern "C" {

uint32_t DAGetHChunker(uint64_t doc, uint64_t* hChunker) {
  return serve(Service::DAGetHChunker, [&](Engine& e) {
    auto handle = e.handles().document(doc);
    if (handle == nullptr || hChunker == nullptr) return kBadParam;
    *hChunker = handle->chunker;
    return 0u;
  });
}

uint32_t DARetrieveDocHandle(uint64_t doc, uint64_t* hDoc, uint32_t which, uint32_t flags) {
  (void)flags;
  return serve(Service::DARetrieveDocHandle, [&](Engine& e) {
    if (!e.handles().isDocument(doc) || hDoc == nullptr || which != engine::kNone) {
      return kBadParam;
    }
    *hDoc = doc;
    return 0u;
  });
}

uint32_t DASetAnno(uint64_t hDoc, uint64_t hRecord) {
  return serve(Service::DASetAnno, [&](Engine& e) {
    auto handle = e.handles().document(hDoc);
    if (handle == nullptr) return kBadParam;
    handle->anno = hRecord;
    return 0u;
  });
}

uint32_t DAGetAnno(uint64_t hDoc, uint64_t* hRecord) {
  return serve(Service::DAGetAnno, [&](Engine& e) {
    auto handle = e.handles().document(hDoc);
    if (handle == nullptr || hRecord == nullptr) return kBadParam;
    *hRecord = handle->anno;
    return 0u;
  });
}

uint32_t DAGetOption(uint64_t doc, uint32_t optionId, void* value, uint32_t* size) {
  return serve(Service::DAGetOption, [&](Engine& e) {
    auto handle = e.handles().document(doc);
    if (handle == nullptr) return kBadParam;
    return engine::readOption(*handle, optionId, value, size);
  });
}

uint32_t DASetOption(uint64_t doc, uint32_t optionId, const void* value, uint32_t size) {
  return serve(Service::DASetOption, [&](Engine& e) {
    auto handle = e.handles().document(doc);
    if (handle == nullptr) return kBadParam;
    return engine::writeOption(handle.get(), optionId, value, size);
  });
}

uint32_t DAAddOptionItem(uint64_t hDoc, uint32_t optionId, const void* item, uint32_t itemSize,
                         uint32_t flags) {
  (void)flags;
  return serve(Service::DAAddOptionItem, [&](Engine& e) {
    auto handle = e.handles().document(hDoc);
    if (handle == nullptr) return kBadParam;
    return engine::addOptionItem(handle->document.get(), optionId, item, itemSize);
  });
}

uint32_t DAOpenDocument(uint64_t* hView, uint32_t kind, const void* target, uint32_t flags) {
  (void)flags;
  return serve(Service::DAOpenDocument, [&](Engine& e) {
    if (hView == nullptr || kind != 18 || target == nullptr) return kBadParam;
    uint64_t chunker = *static_cast<const uint64_t*>(target);
    uint64_t view = e.handles().openView(chunker);
    if (view == 0) return kBadParam;
    *hView = view;
    return 0u;
  });
}

uint32_t DACloseDocument(uint64_t hView) {
  return serve(Service::DACloseDocument,
               [&](Engine& e) { return e.handles().close(hView) ? 0u : kBadParam; });
}

uint32_t DACopyExportStatusInfoFromHandle(uint64_t hView, uint64_t hDoc, uint32_t flags) {
  (void)flags;
  // Reading a view gathers no export status here; only the handles matter.
  return serve(Service::DACopyExportStatusInfoFromHandle, [&](Engine& e) {
    return e.handles().isDocument(hView) && e.handles().isDocument(hDoc) ? 0u : kBadParam;
  });
}

uint32_t UTGetOSCharSet(void) {
  // An injected fault makes its code the answer, to try unknown sets.
  return serve(Service::UTGetOSCharSet, [](Engine&) { return engine::kOSCharSet; });
}

}  // extern "C"
