// The CA content-access services: content readers over document views.
#include "anno/host.h"
#include "document_options.h"
#include "service_call.h"

using engine::ContentHandle;
using engine::Engine;
using engine::kBadParam;
using engine::kSeekFailed;
using engine::serve;
using engine::Service;

extern "C" {

uint32_t CAOpenContent(uint64_t hView, uint64_t* hContent) {
  return serve(Service::CAOpenContent, [&](Engine& e) {
    if (hContent == nullptr) return kBadParam;
    uint64_t content = e.handles().openContent(hView);
    if (content == 0) return kBadParam;
    *hContent = content;
    return 0u;
  });
}

uint32_t CAReadFirst(uint64_t hContent, CAREADRECORD* rec) {
  return serve(Service::CAReadFirst, [&](Engine& e) {
    auto content = e.handles().content(hContent);
    if (content == nullptr || rec == nullptr) return kBadParam;
    content->reader.prime(rec, engine::charSetOf(*content->view));
    return 0u;
  });
}

uint32_t CAReadNext(uint64_t hContent, CAREADRECORD* rec) {
  return serve(Service::CAReadNext, [&](Engine& e) {
    auto content = e.handles().content(hContent);
    if (content == nullptr || rec == nullptr) return kBadParam;
    return content->reader.next(rec, engine::charSetOf(*content->view));
  });
}

uint32_t CASeek(uint64_t hContent, const CAPOSITION* pos) {
  return serve(Service::CASeek, [&](Engine& e) {
    auto content = e.handles().content(hContent);
    if (content == nullptr || pos == nullptr) return kBadParam;
    return content->reader.seek(engine::sectionOf(pos->itemId)) ? 0u : kSeekFailed;
  });
}

uint32_t CACloseContent(uint64_t hContent) {
  return serve(Service::CACloseContent,
               [&](Engine& e) { return e.handles().closeContent(hContent) ? 0u : kBadParam; });
}

}  // extern "C"
