// Helpers of the placement, adding, finding and event tests: a document
// callback that records what it receives, a look at the list chain and
// the document record, and the builders of public annotation records.
#ifndef ANNO_TESTS_ADD_ADD_TEST_SUPPORT_H
#define ANNO_TESTS_ADD_ADD_TEST_SUPPORT_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "anno/anno.h"
#include "document/anno_doc.h"
#include "host/block_lock.h"
#include "store/anno_list.h"
#include "util/record_builders.h"
#include "util/testutil.h"

namespace anno_test {

using anno::ANNODOC;
using anno::ANNOLISTENTRY;
using anno::BlockLock;
using anno::kNone;
using anno::listEntry;

// One callback call as the callback saw it.
struct CallbackCall {
  uint32_t message;
  uint32_t argument;
  VTRANNOTYPES anno;  // message 1 and 2: the record
  ANNOEVENT event;    // message 3: the event
};

// Pass the address as callbackData; `hook` runs inside the callback.
struct CallbackRecorder {
  std::vector<CallbackCall> calls;
  int result = 0;
  std::function<void(const CallbackCall&)> hook;

  static int callback(uint32_t message, uint32_t argument, void* record, uint64_t data) {
    auto* self = reinterpret_cast<CallbackRecorder*>(static_cast<uintptr_t>(data));
    CallbackCall call{};
    call.message = message;
    call.argument = argument;
    if (message == 3)
      call.event = *static_cast<const ANNOEVENT*>(record);
    else
      call.anno = *static_cast<const VTRANNOTYPES*>(record);
    self->calls.push_back(call);
    if (self->hook) self->hook(call);
    return self->result;
  }
  uint64_t data() { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this)); }
};

// One list entry, in chain order.
struct ChainEntry {
  uint32_t slot;
  uint16_t type;
  VTRANNOTYPES anno;
};

// The document record, pinned for the scope (no module call in between
// may expect it unlocked).
class RecordView {
 public:
  explicit RecordView(uint64_t doc) {
    uint64_t h = 0;
    if (GetAnnoFromDoc(doc, &h) == ANERR_OK) lock_.lock(h);
  }
  ANNODOC* operator->() const { return lock_.get(); }
  explicit operator bool() const { return static_cast<bool>(lock_); }

 private:
  BlockLock<ANNODOC> lock_;
};

inline std::vector<ChainEntry> listChain(uint64_t doc) {
  std::vector<ChainEntry> out;
  RecordView rec(doc);
  if (!rec || rec->hList == 0) return out;
  BlockLock<ANNOLIST> list(rec->hList);
  for (uint32_t s = list->head; s != kNone; s = listEntry(list.get(), s).next) {
    const ANNOLISTENTRY& e = listEntry(list.get(), s);
    out.push_back(ChainEntry{s, e.type, recordOf(e.anno)});
  }
  return out;
}

inline uint32_t serialCounter(uint64_t doc) {
  RecordView rec(doc);
  return rec ? rec->serialCounter : 0;
}

inline bool samePos(const ANNOPOS& a, const ANNOPOS& b) {
  return a.itemId == b.itemId && a.charId == b.charId && a.kind == b.kind &&
         a.textIndex == b.textIndex;
}

inline std::string posText(const ANNOPOS& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%X,%X,%u,%u)", p.itemId, p.charId, p.kind, p.textIndex);
  return buf;
}

// The public records (util/record_builders.h).
using record_builders::areaHilite;
using record_builders::hilite;
using record_builders::insertText;
using record_builders::pointValue;
using record_builders::position32;
using record_builders::span;
using record_builders::stamp;

inline const uint16_t* w(const std::u16string& s) {
  return reinterpret_cast<const uint16_t*>(s.c_str());
}

}  // namespace anno_test

#endif  // ANNO_TESTS_ADD_ADD_TEST_SUPPORT_H
