// Shared by the tracking tests: list records of each type, put into a
// document's list the way placement puts them (insertListEntry), and
// set-up helpers for highlight styles.
#ifndef ANNO_TESTS_CURSOR_CURSOR_LIST_SUPPORT_H
#define ANNO_TESTS_CURSOR_CURSOR_LIST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "anno/anno.h"
#include "store/anno_list.h"
#include "store/list_chain.h"
#include "store/list_check.h"
#include "store/store_list_support.h"
#include "util/record_builders.h"
#include "util/testutil.h"

namespace track_test {

using anno_test::pos;

using anno::checkDocList;
using anno::insertListEntry;
using anno::oneFurther;

// The list records are store_test's (store/store_list_support.h), with a serial.
inline VTRANNOTYPES record(uint32_t annoId, ANNOPOS start, ANNOPOS end, uint32_t serial = 0) {
  VTRANNOTYPES r = store_test::listRecord(start, end, annoId);
  r.list.serial = serial;
  return r;
}

inline VTRANNOTYPES hilite(ANNOPOS start, ANNOPOS end, uint32_t display, uint32_t annoId = 1,
                           uint64_t userData = 0) {
  VTRANNOTYPES r = record(annoId, start, end);
  r.list.data.hilite.display = display;
  r.list.userData = userData;
  return r;
}

inline VTRANNOTYPES pointValue(ANNOPOS at, uint64_t value, uint32_t annoId = 2) {
  VTRANNOTYPES r = record(annoId, at, oneFurther(at));
  r.list.data.value = value;
  return r;
}

// A type-5 record whose text is a temporary the list interns and deletes.
inline VTRANNOTYPES insertText(ANNOPOS at, const std::string& utf8, uint32_t annoId = 5) {
  return store_test::textRecord(at, utf8, annoId);
}

inline VTRANNOTYPES insertMark(ANNOPOS at, uint32_t annoId = 6) {
  return record(annoId, at, oneFurther(at));
}

// Inserts into the list of `doc` as placement does (not verbatim) and
// checks the list afterwards.
inline uint32_t insertEntry(uint64_t doc, uint16_t type, VTRANNOTYPES r) {
  uint64_t handle = 0;
  uint32_t rc = GetAnnoFromDoc(doc, &handle);
  if (rc != ANERR_OK) return rc;
  rc = insertListEntry(handle, type, &r, 0);
  EXPECT_EQ("", checkDocList(doc));
  return rc;
}

// 28-byte styles (util/record_builders.h).
using record_builders::style;

}  // namespace track_test

#endif  // ANNO_TESTS_CURSOR_CURSOR_LIST_SUPPORT_H
