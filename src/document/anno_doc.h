// The per-document annotation record ANNODOC and the scoped lookup that
// every entry point uses to reach it.
#ifndef ANNO_DOCUMENT_ANNO_DOC_H
#define ANNO_DOCUMENT_ANNO_DOC_H

#include <cstdint>

#include "anno/anno.h"
#include "host/block_lock.h"

class AnnoTextStore;
class AreaAnnoList;
class AnnoCommentTable;
class AnnoPropertyTable;

namespace anno {

class UserDataLedger;
class SectionMapCache;

constexpr uint32_t kNone = 0xFFFFFFFFu;

// The annotation record of a document. It lives in one host memory block,
// registered with the document (DASetAnno) and pinned for each call.
struct ANNODOC {
  uint64_t hSelf;                     // the host handle of this record
  uint64_t hDoc;                      // the document handle ANInit was given
  uint64_t hChunker;                  // the document's chunker
  uint64_t hList;                     // the ANNOLIST block; 0 until the first list entry
  HighlightStyleTable* ownStyles;     // owned
  HighlightStyleTable* sharedStyles;  // the host's, not owned
  AnnoTextStore* textStore;           // owned
  AreaAnnoList* areaList;             // owned
  AnnoCommentTable* commentTable;     // owned
  AnnoPropertyTable* propertyTable;   // owned
  UserDataLedger* userData;           // owned; see store/user_data.h
  uint32_t nextAnchorId;              // next id ANNextAnchorId hands out; starts at 1
  uint32_t eventSlot;                 // list slot remembered by move events; kNone
  ANNOPOS eventPos;                   // position remembered by move events
  ANCALLBACK callback;
  uint64_t callbackData;
  uint32_t tagCounter;           // ids of annotations built from tags
  uint32_t charSet;              // character set of the position mapper's view
  SectionMapCache* sectionMaps;  // owned; the position mapper's, null until it maps
  uint64_t hView;                // second view opened by the position mapper; 0 none
  uint64_t hContent;             // content handle on hView; 0 none
  uint32_t viewFailed;           // bit 0x1: opening the mapper's content failed
  uint16_t suppressed;           // non-zero hides the list from tracking and queries
  uint16_t tagsBuilt;            // ANBuildAnnos has run
  uint32_t serialCounter;        // placements so far
  // Counts every change of the list (an insertion call, a removal, the
  // block freed), so that a walk by runs knows when what it remembered of
  // the list between calls no longer holds.
  uint32_t listEdits;
};

// The document's record, found with GetAnnoFromDoc and pinned for the
// scope. Check status() before use: a non-zero code is the lookup's.
class DocRecord {
 public:
  explicit DocRecord(uint64_t doc) {
    uint64_t handle = 0;
    status_ = GetAnnoFromDoc(doc, &handle);
    if (status_ == ANERR_OK) {
      lock_.lock(handle);
      if (!lock_) status_ = ANERR_FAILED;
    }
  }
  uint32_t status() const { return status_; }
  bool ok() const { return status_ == ANERR_OK; }
  ANNODOC* operator->() const { return lock_.get(); }
  ANNODOC* get() const { return lock_.get(); }
  uint64_t handle() const { return lock_.handle(); }

 private:
  uint32_t status_;
  BlockLock<ANNODOC> lock_;
};

}  // namespace anno

#endif  // ANNO_DOCUMENT_ANNO_DOC_H
