// ContentReader: the record sequence of one section.
#include "content_reader.h"

#include <algorithm>
#include <cstring>

#include "result_codes.h"

namespace engine {

namespace {

// Turns the items of one section into read records, one record per call. A seek sets a cursor made
// of section, item, offset within the item and hidden step; next() fills the record from that
// cursor and then moves it, so a long text or a hidden item spans several calls. Without a seek,
// or after the last item, the calls keep giving CAREC_END and return 0.
void setRecord(CAREADRECORD* rec, uint32_t type, uint32_t attr, uint32_t chars, uint32_t charSet,
               uint32_t itemId, uint32_t written) {
  rec->type = type;
  rec->attr = attr;
  rec->chars = chars;
  rec->charSet = charSet;
  rec->itemId = itemId;
  rec->written = written;
}

}  // namespace

ContentReader::ContentReader(std::shared_ptr<const Document> document)
    : document_(std::move(document)) {}

void ContentReader::prime(CAREADRECORD* rec, uint32_t charSet) {
  // Clearing this flag is enough to forget the seek: next() tests it before using the other cursor
  // fields, and seek() resets them all.
  positioned_ = false;
  setRecord(rec, CAREC_END, 0, 0, charSet, kNone, 0);
}

bool ContentReader::seek(uint32_t section) {
  // A refused seek leaves the cursor as it was, so reading can go on from the earlier place.
  if (section >= document_->sectionCount()) return false;
  positioned_ = true;
  section_ = section;
  item_ = 0;
  offset_ = 0;
  hidden_ = Hidden::Before;
  return true;
}

void ContentReader::advance() {
  ++item_;
  offset_ = 0;
  hidden_ = Hidden::Before;
}

uint32_t ContentReader::next(CAREADRECORD* rec, uint32_t charSet) {
  if (rec->size != sizeof(CAREADRECORD)) return kBadParam;
  if (!positioned_) {
    setRecord(rec, CAREC_END, 0, 0, charSet, kNone, 0);
    return 0;
  }
  const Section& section = document_->sections[section_];
  // Must run before the end test below, so that a section ending in breaks or tags still comes to
  // CAREC_END.
  while (item_ < section.items.size() && section.items[item_].chars == 0) {
    advance();  // items without positions deliver nothing
  }
  if (item_ >= section.items.size()) {
    setRecord(rec, CAREC_END, 0, 0, charSet, kNone, 0);
    return 0;
  }
  const ItemRecord& item = section.items[item_];
  uint32_t id = makeId(section_, item_);
  // These three steps never look at the buffer or its room, so they succeed even with a null
  // buffer.
  if (item.hidden) {
    switch (hidden_) {
      case Hidden::Before:
        setRecord(rec, CAREC_ATTRSTART, CAATTR_HIDDEN, 0, charSet, id, 0);
        hidden_ = Hidden::Started;
        break;
      case Hidden::Started:
        setRecord(rec, CAREC_TEXT, CAATTR_NOTEXT, item.chars, charSet, id, 0);
        hidden_ = Hidden::Delivered;
        break;
      case Hidden::Delivered:
        setRecord(rec, CAREC_ATTREND, CAATTR_HIDDEN, 0, charSet, id, 0);
        advance();
        break;
    }
    return 0;
  }
  uint32_t unitBytes = charSet == CACHARSET_UNICODE ? 2 : 1;
  // Rounds down to whole characters: 5 bytes of room hold 2 UTF-16 units, so a 7-character item
  // read that way arrives as 2, 2, 2 and 1.
  uint32_t fit = rec->room / unitBytes;
  // The offset has not moved yet, so the caller can repeat the call with a larger buffer and lose
  // no text.
  if (rec->buffer == nullptr || fit == 0) return kBadParam;
  uint32_t n = std::min(item.chars - offset_, fit);
  const uint16_t* text = section.text.data() + item.firstChar + offset_;
  unsigned char* out = static_cast<unsigned char*>(rec->buffer);
  if (unitBytes == 2) {
    std::memcpy(out, text, n * 2u);
  } else {
    for (uint32_t k = 0; k < n; ++k) {
      // Each unit is converted by itself, which keeps one byte per position; a surrogate pair
      // becomes two question marks.
      out[k] = text[k] <= 0xFF ? static_cast<unsigned char>(text[k]) : '?';
    }
  }
  setRecord(rec, CAREC_TEXT, 0, n, charSet, id, n * unitBytes);
  offset_ += n;
  if (offset_ == item.chars) advance();
  return 0;
}

}  // namespace engine
