// The life cycle of a document's annotation record: ANInit creates the
// record with its tables and registers it with the document, ANDeInit
// releases everything it owns, GetAnnoFromDoc finds it for every call.
#include <new>

#include "area/area_anno_list.h"
#include "document/anno_doc.h"
#include "document/guard.h"
#include "host/host_block.h"
#include "mapping/section_map.h"
#include "store/list_block.h"
#include "store/text_store.h"
#include "store/user_data.h"
#include "tables/comment_table.h"
#include "tables/property_table.h"
#include "tables/style_table.h"

namespace anno {

namespace {

// Everything the record owns, in ANDeInit's order; the record's own block
// stays. False, with nothing released, when the list cannot be pinned.
bool releaseRecordContents(ANNODOC* doc) {
  if (!freeListBlock(doc)) return false;
  if (doc->userData != nullptr) doc->userData->releaseUnheld(nullptr);
  delete doc->userData;
  doc->userData = nullptr;
  delete doc->sectionMaps;
  doc->sectionMaps = nullptr;
  ANDeInitGlobalHiliteStyles(&doc->ownStyles);
  if (doc->hView != 0) {
    DACopyExportStatusInfoFromHandle(doc->hView, doc->hDoc, 0);
    if (doc->hContent != 0) CACloseContent(doc->hContent);
    DACloseDocument(doc->hView);
    doc->hView = 0;
    doc->hContent = 0;
  }
  delete doc->textStore;
  doc->textStore = nullptr;
  delete doc->areaList;
  doc->areaList = nullptr;
  delete doc->commentTable;
  doc->commentTable = nullptr;
  delete doc->propertyTable;
  doc->propertyTable = nullptr;
  return true;
}

void fillRecord(ANNODOC* doc, uint64_t handle, uint64_t hDoc, uint64_t chunker,
                HighlightStyleTable* sharedStyles, ANCALLBACK fn, uint64_t callbackData) {
  *doc = ANNODOC();
  doc->hSelf = handle;
  doc->hDoc = hDoc;
  doc->hChunker = chunker;
  doc->eventSlot = kNone;
  doc->eventPos = ANNOPOS{kNone, kNone, 0, 0};
  doc->callback = fn;
  doc->callbackData = callbackData;
  doc->sharedStyles = sharedStyles;
  doc->nextAnchorId = 1;
}

// The owned tables, in their creation order.
void createTables(ANNODOC* doc) {
  doc->textStore = new AnnoTextStore();
  doc->areaList = new AreaAnnoList();
  doc->commentTable = new AnnoCommentTable();
  doc->propertyTable = new AnnoPropertyTable();
  doc->userData = new UserDataLedger();
  ANInitGlobalHiliteStyles(&doc->ownStyles);
}

constexpr uint32_t kUnicodeTextFlag = 0x10;

}  // namespace

extern "C" ANNO_API uint32_t GetAnnoFromDoc(uint64_t doc, uint64_t* recordHandle) {
  return guardCall([&]() -> uint32_t {
    if (recordHandle == nullptr) return ANERR_BADPARAM;
    if (doc == 0) {
      *recordHandle = 0;
      return ANERR_BADPARAM;
    }
    uint32_t rc = DAGetAnno(doc, recordHandle);
    if (rc != ANERR_OK) return rc;
    return *recordHandle == 0 ? ANERR_FAILED : ANERR_OK;
  });
}

extern "C" ANNO_API uint32_t ANInit(uint64_t doc, HighlightStyleTable* sharedStyles, ANCALLBACK fn,
                                    uint64_t callbackData) {
  return guardCall([&]() -> uint32_t {
    if (doc == 0) return ANERR_OK;
    uint64_t chunker = 0;
    uint32_t rc = DAGetHChunker(doc, &chunker);
    if (rc != ANERR_OK) return rc;
    if (chunker == 0) return ANERR_OK;

    HostBlock block = HostBlock::allocate(sizeof(ANNODOC));
    if (!block) return ANERR_ALLOCFAILED;
    BlockLock<ANNODOC> rec(block.handle());
    if (!rec) return ANERR_ALLOCFAILED;
    // Undoes what the record holds on a failure before registration; the
    // block itself goes with `block`.
    auto discard = [&] {
      releaseRecordContents(rec.get());
      rec.unlock();
    };
    fillRecord(rec.get(), block.handle(), doc, chunker, sharedStyles, fn, callbackData);
    try {
      createTables(rec.get());
    } catch (...) {
      discard();
      throw;
    }

    uint64_t docHandle = 0;
    rc = DARetrieveDocHandle(doc, &docHandle, 0xFFFFFFFFu, 0);
    if (rc != ANERR_OK) {
      discard();
      return rc;
    }
    uint32_t charFlags = 0;
    uint32_t size = sizeof(charFlags);
    DAGetOption(docHandle, DAOPT_CHARFLAGS, &charFlags, &size);
    rec->charSet = (charFlags & kUnicodeTextFlag) != 0 ? CACHARSET_UNICODE : UTGetOSCharSet();
    rec.unlock();
    rc = DASetAnno(docHandle, block.handle());
    if (rc != ANERR_OK) {
      rec.lock(block.handle());
      discard();
      return rc;
    }
    block.release();  // the document holds the record now
    return ANERR_OK;
  });
}

extern "C" ANNO_API uint32_t ANDeInit(uint64_t doc) {
  return guardCall([&]() -> uint32_t {
    if (doc == 0) return ANERR_BADPARAM;
    uint64_t handle = 0;
    uint32_t rc = DAGetAnno(doc, &handle);
    if (rc != ANERR_OK) return rc;
    if (handle == 0) return ANERR_OK;
    // The document forgets the record first: a record it still names must
    // stay whole, or every later call would reach freed memory.
    if ((rc = DASetAnno(doc, 0)) != ANERR_OK) return rc;
    {
      // A record or list that cannot be pinned is left whole and
      // registered again, so that a later call can release it.
      BlockLock<ANNODOC> rec(handle);
      if (!rec || !releaseRecordContents(rec.get())) {
        DASetAnno(doc, handle);
        return ANERR_FAILED;
      }
    }
    SYSNativeFree(handle);
    return ANERR_OK;
  });
}

}  // namespace anno
