// Comments by anchor id, and the exported ANAddComment / ANGetComment.
#include "tables/comment_table.h"

#include "document/anno_doc.h"
#include "document/guard.h"

namespace anno {

namespace {
constexpr uint32_t kCommentBuckets = 128;
}  // namespace

}  // namespace anno

using anno::kCommentBuckets;

AnnoCommentTable::AnnoCommentTable() : HashMap(kCommentBuckets) {}

AnnoCommentTable::~AnnoCommentTable() {
  // The map's values are plain pointers, so the strings are deleted here.
  forEach([](const Entry& e) { delete e.value; });
}

uint32_t AnnoCommentTable::addComment(const uint16_t* text, unsigned int id) {
  // Done before the null check, so that a null text still removes the old comment. From here on, a
  // pointer getComment returned for `id` is invalid.
  if (containsKey(id)) removeComment(id);
  if (text == nullptr) return ANERR_FAILED;
  auto* copy = new nuk::WString(text);
  try {
    put(id, copy);
  } catch (...) {
    delete copy;
    throw;
  }
  return ANERR_OK;
}

uint32_t AnnoCommentTable::removeComment(unsigned int id) {
  nuk::WString* old;
  try {
    // remove() hands back the string and reports a missing id by throwing; that one code becomes a
    // return value, and other exceptions pass on to the caller.
    old = remove(id);
  } catch (const nuk::Exception& e) {
    if (e.code() == ANERR_NOTFOUND) return ANERR_NOTFOUND;
    throw;
  }
  delete old;
  return ANERR_OK;
}

const uint16_t* AnnoCommentTable::getComment(unsigned int id) const {
  const Entry* e = lookup(id);
  // A missing id and an entry without a string look the same to the caller.
  if (e == nullptr || e->value == nullptr) return nullptr;
  return e->value->chars();
}

namespace anno {

extern "C" ANNO_API uint32_t ANAddComment(uint64_t doc, uint32_t id, const uint16_t* text) {
  return guardCall([&]() -> uint32_t {
    DocRecord rec(doc);
    if (!rec.ok()) return rec.status();
    // Without a comment table the text is dropped and the call still succeeds.
    if (rec->commentTable == nullptr) return ANERR_OK;
    return rec->commentTable->addComment(text, id);
  });
}

extern "C" ANNO_API const uint16_t* ANGetComment(uint64_t doc, uint32_t id) {
  return guardValue<const uint16_t*>(nullptr, [&]() -> const uint16_t* {
    DocRecord rec(doc);
    if (!rec.ok() || rec->commentTable == nullptr) return nullptr;
    // The characters belong to the table, so the caller must not free them.
    return rec->commentTable->getComment(id);
  });
}

}  // namespace anno
