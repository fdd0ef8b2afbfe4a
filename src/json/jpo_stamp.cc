// Stamp elements and their type-9 records.
#include "json/jpo_stamp.h"

#include <string>

#include "anno/nuk/exception.h"
#include "json/json_parser.h"
#include "json/utf8_string.h"

namespace anno {

namespace {

// Collects the name, sizing and opacity of a stamp element as its members arrive, then builds one
// annotation record from them. The object_value overloads only fill fields, so the members may
// come in any order and a repeated one replaces the earlier value. Nothing is stored before
// addAnno, which needs a range and a stamp name.
constexpr uint32_t kStampRecordSize = 112;

int32_t sizingOf(const nuk::String& value) {
  switch (keywordToken(value)) {
    case kTokStretch:
      return 2;
    case kTokImage:
      return 3;
    default:
      return 1;  // "scale" and anything else
  }
}

}  // namespace

JPOImageStampAnno::JPOImageStampAnno(JSONAnnoParser& p, uint64_t d) : JPOAnno(p, d) {}

JPOImageStampAnno::~JPOImageStampAnno() {}

void JPOImageStampAnno::object_value(JSONTokentag tag, const nuk::String& value) {
  if (tag == kTokStamp) {
    stampName.reset();
    stampName.reset(new nuk::String(value));
  } else if (tag == kTokSizing) {
    sizing = sizingOf(value);
  }
}

void JPOImageStampAnno::object_value(JSONTokentag tag, const nuk::WString& value) {
  if (tag == kTokStamp) {
    // The old name goes first, so a failed conversion leaves no name rather than a stale one.
    stampName.reset();
    stampName.reset(toUTF8String(value));
    if (!stampName)
      throw nuk::Exception(ANERR_ALLOCFAILED, "Allocation failure in annotation parser.");
  } else if (tag == kTokSizing) {
    sizing = sizingOf(value.toString());
  }
}

void JPOImageStampAnno::object_value(JSONTokentag tag, double value) {
  if (tag != kTokOpacity) return;
  if (value < 0)
    opacity = 0.0f;
  else if (value > 1)
    opacity = 1.0f;
  else
    opacity = static_cast<float>(value);
}

uint32_t JPOImageStampAnno::addAnno() {
  if (!range) return missing("range");
  if (!stampName) return missing("stamp");
  const JPORange& r = *range;
  ANNOAREARECORD rec{};
  rec.size = kStampRecordSize;
  rec.page = static_cast<uint32_t>(parser->usesPageNumbers() ? r.page : r.section);
  rec.left = static_cast<uint32_t>(r.left);
  rec.top = static_cast<uint32_t>(r.top);
  // Both edges belong to the stamp, hence the 1: left 10 and right 19 give width 10. The 64-bit
  // sum keeps a right edge at the 32-bit maximum from overflowing.
  rec.width = static_cast<uint32_t>(static_cast<int64_t>(r.right) + 1 - r.left);
  rec.height = static_cast<uint32_t>(static_cast<int64_t>(r.bottom) + 1 - r.top);
  rec.units = static_cast<uint32_t>(r.units);
  rec.anchorId = properties ? ANNextAnchorId(doc) : 0;
  rec.fill.opacity = opacity;
  rec.look.sizing = static_cast<uint32_t>(sizing);
  // Borrowed from stampName, which must stay unchanged until storeAnno returns.
  rec.ext.stampName = stampName->chars();
  // The properties follow only once the annotation is stored, under the same anchor id.
  const uint32_t code = storeAnno(ANTYPE_STAMP, &rec);
  if (code != ANERR_OK) return code;
  return addAnnoProperties(rec.anchorId);
}

}  // namespace anno
