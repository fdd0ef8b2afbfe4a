// AnnoCommentTable: a document's comments, UTF-16 texts keyed by the
// anchor id of their annotation. The table owns its strings.
#ifndef ANNO_TABLES_COMMENT_TABLE_H
#define ANNO_TABLES_COMMENT_TABLE_H

#include <cstdint>

#include "anno/anno.h"
#include "anno/nuk/string.h"
#include "containers/hash_map.h"

// Outside namespace anno, as the library exports it by this name (tests/abi/).
class ANNO_API AnnoCommentTable : public anno::HashMap<unsigned int, nuk::WString*> {
 public:
  AnnoCommentTable();
  // Destroys every comment.
  ~AnnoCommentTable() override;

  // Stores a copy of `text` under `id`, destroying a previous comment of
  // that id. A null text only removes the old comment: ANERR_FAILED.
  uint32_t addComment(const uint16_t* text, unsigned int id);
  // Destroys the comment of `id`; ANERR_NOTFOUND when there is none.
  uint32_t removeComment(unsigned int id);
  // The zero-terminated characters of the comment of `id`, or null. Valid
  // until the comment is replaced or the table destroyed.
  const uint16_t* getComment(unsigned int id) const;
};

#endif  // ANNO_TABLES_COMMENT_TABLE_H
