// Turning an element into its typed handler at its "type" member.
#include "json/jpo_unknown.h"

#include <memory>
#include <string>

#include "json/jpo_anno.h"
#include "json/jpo_stamp.h"
#include "json/jpo_stamp_def.h"
#include "json/json_parser.h"

namespace anno {

namespace {

// The handler of an element type, or null for a value that names none.
JSONParserObject* makeTypedHandler(JSONTokentag type, JSONAnnoParser& parser, uint64_t doc) {
  switch (type) {
    case kTokHlText:
      return new JPOHighlightTextAnno(parser, doc);
    case kTokHlRect:
    case kTokHlCell:
      return new JPOHighlightAreaAnno(parser, doc);
    case kTokRedaction:
      return new JPORedactionAnno(parser, doc);
    case kTokStamp:
      return new JPOImageStampAnno(parser, doc);
    case kTokSdef:
      return new JPOImageStampDef(parser, doc);
    default:
      return nullptr;
  }
}

}  // namespace

JPOUnknown::JPOUnknown(JSONAnnoParser& p, uint64_t d) : JSONParserObject(p, d) {}

JPOUnknown::~JPOUnknown() {}

void JPOUnknown::object_value(JSONTokentag tag, const nuk::String& value) {
  if (tag != kTokType) return;
  JSONAnnoParser& p = *parser;
  std::unique_ptr<JSONParserObject> typed(makeTypedHandler(keywordToken(value), p, doc));
  if (!typed) {
    p.dropRoot();  // destroys this handler
    return;
  }
  p.report().elementTyped(std::string(value.chars(), static_cast<size_t>(value.length())));
  p.replaceRoot(typed.release());  // destroys this handler
}

}  // namespace anno
