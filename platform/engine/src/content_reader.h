// The reader behind a content handle (CAReadFirst / CASeek / CAReadNext):
// delivers one section of a document as a sequence of read records.
//
// For every item with character positions, in order: a text chunk of its
// characters in the reader's character set (split over several reads when
// the caller's room is short; an object is one chunk of U+FFFC), or, for
// hidden text, an attribute start (CAATTR_HIDDEN), one chunk that writes
// nothing (attr CAATTR_NOTEXT) and an attribute end. Then CAREC_END.
// The reader writes at rec->buffer and sets rec->written; moving the buffer
// pointer and the room on is the caller's business.
#ifndef ENGINE_CONTENT_READER_H
#define ENGINE_CONTENT_READER_H

#include <cstdint>
#include <memory>

#include "anno/host.h"
#include "document.h"

namespace engine {

class ContentReader {
 public:
  explicit ContentReader(std::shared_ptr<const Document> document);

  // Fills `rec` with a CAREC_END record and forgets the last seek. The
  // record may still be all zeros (its size is not checked).
  void prime(CAREADRECORD* rec, uint32_t charSet);
  // Positions the reader at the start of `section`; false when there is none.
  bool seek(uint32_t section);
  // The next record of the section sought, in `charSet` (CACHARSET_UNICODE
  // or UTCHARSET_LATIN1); CAREC_END after its end and before any seek.
  // 15 when rec->size is not 64, or when text is due and the buffer is
  // null or has room for less than one character.
  uint32_t next(CAREADRECORD* rec, uint32_t charSet);

 private:
  enum class Hidden { Before, Started, Delivered };  // hidden-item steps

  void advance();

  std::shared_ptr<const Document> document_;
  bool positioned_ = false;
  uint32_t section_ = 0;
  uint32_t item_ = 0;    // index of the next item to deliver
  uint32_t offset_ = 0;  // characters of it already delivered
  Hidden hidden_ = Hidden::Before;
};

}  // namespace engine

#endif  // ENGINE_CONTENT_READER_H
