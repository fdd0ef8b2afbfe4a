// Stamp definitions as option items of the document.
#include "json/jpo_stamp_def.h"

#include "anno/host.h"
#include "anno/nuk/exception.h"
#include "json/utf8_string.h"

namespace anno {

namespace {

// Gathers the name and source of a stamp definition as wide text and passes them to the document
// as one option item when the element ends. The 8-bit overload widens its text and calls the wide
// one, so the members are handled in one place.
constexpr uint32_t kKindFile = 15;
constexpr uint32_t kKindUrl = 24;

std::unique_ptr<nuk::String> utf8OrThrow(const nuk::WString& w) {
  std::unique_ptr<nuk::String> s(toUTF8String(w));
  if (!s) throw nuk::Exception(ANERR_ALLOCFAILED, "Allocation failure in annotation parser.");
  return s;
}

}  // namespace

JPOImageStampDef::JPOImageStampDef(JSONAnnoParser& p, uint64_t d) : JSONParserObject(p, d) {}

JPOImageStampDef::~JPOImageStampDef() {}

void JPOImageStampDef::object_value(JSONTokentag tag, const nuk::String& value) {
  object_value(tag, nuk::WString(value));
}

void JPOImageStampDef::object_value(JSONTokentag tag, const nuk::WString& value) {
  switch (tag) {
    case kTokStamp:
      name.reset(new nuk::WString(value));
      break;
    case kTokUrl:
      source.reset(new nuk::WString(value));
      // Changes together with source, since end_object picks both the kind and the option list by
      // it.
      isFile = false;
      break;
    case kTokFile:
      source.reset(new nuk::WString(value));
      isFile = true;
      break;
    default:
      break;
  }
}

void JPOImageStampDef::end_object() {
  if (!name || !source) return;
  // Both conversions come before the call, so a failure adds no item. These two strings own the
  // text that item points to and must outlive the call.
  std::unique_ptr<nuk::String> name8 = utf8OrThrow(*name);
  std::unique_ptr<nuk::String> source8 = utf8OrThrow(*source);
  DASTAMPDEF item{};
  item.name = name8->chars();
  item.source = source8->chars();
  item.kind = isFile ? kKindFile : kKindUrl;
  DAAddOptionItem(doc, isFile ? DAOPT_STAMPFILES : DAOPT_STAMPURLS, &item, sizeof item, 0);
}

}  // namespace anno
