// Turning an element into its typed handler at its "type" member.
#include "json/jpo_unknown.h"

#include <iterator>
#include <string>

#include "json/jpo_anno.h"
#include "json/jpo_stamp.h"
#include "json/jpo_stamp_def.h"
#include "json/json_parser.h"
#include "json/nearest_name.h"

namespace anno {

namespace {

// The handler of an element type, or null for a value that names none.
JSONParserObject* makeTypedHandler(JSONTokentag type, JSONAnnoParser& parser) {
  switch (type) {
    case kTokHlText:
      return parser.makeRoot<JPOHighlightTextAnno>();
    case kTokHlRect:
    case kTokHlCell:
      return parser.makeRoot<JPOHighlightAreaAnno>();
    case kTokRedaction:
      return parser.makeRoot<JPORedactionAnno>();
    case kTokStamp:
      return parser.makeRoot<JPOImageStampAnno>();
    case kTokSdef:
      return parser.makeRoot<JPOImageStampDef>();
    default:
      return nullptr;
  }
}

// The element types' names, by token from kTokHlText on.
constexpr std::string_view kElementTypes[] = {"hl-text",   "hl-rect", "hl-cell",
                                              "redaction", "stamp",   "sdef"};
static_assert(sizeof kElementTypes / sizeof kElementTypes[0] == kTokSdef - kTokHlText + 1,
              "one name for every element type");

// The warning for a "type" that names no element type, with the type it
// differs from by case or by one or two letters.
std::string unknownTypeWarning(const std::string& value) {
  std::string text = "the element's \"type\" \"" + value + "\" names no element type";
  text += didYouMean(nearestName(value, kElementTypes, std::size(kElementTypes)));
  return text + "; the element is skipped";
}

}  // namespace

bool elementTakes(JSONTokentag type, JSONTokentag member) {
  switch (member) {
    case kTokType:
      return true;
    case kTokRange:
    case kTokProperties:
      return type != kTokSdef;
    case kTokStamp:
      return type == kTokStamp || type == kTokSdef;
    case kTokUrl:
    case kTokFile:
      return type == kTokSdef;
    case kTokOpacity:
    case kTokSizing:
      return type == kTokStamp;
    case kTokCompound:
      return type == kTokRedaction;
    case kTokStyle:
    case kTokLabel:
    case kTokComment:
    case kTokTTRects:
    // Reserved for later: no effect today.
    case kTokComments:
    case kTokVisibility:
    case kTokOnClick:
    case kTokOnHover:
      return type != kTokSdef;
    default:
      return false;
  }
}

JPOUnknown::JPOUnknown(JSONAnnoParser& p, uint64_t d) : JSONParserObject(p, d) {}

JPOUnknown::~JPOUnknown() {}

void JPOUnknown::object_value(JSONTokentag tag, const nuk::String& value) {
  if (tag != kTokType) return;
  JSONAnnoParser& p = *parser;
  const JSONTokentag type = keywordToken(value);
  JSONParserObject* typed = makeTypedHandler(type, p);
  if (typed == nullptr) {
    p.report().warning(
        unknownTypeWarning(std::string(value.chars(), static_cast<size_t>(value.length()))));
    p.dropRoot();  // destroys this handler
    return;
  }
  // The parser owns `typed` from here on; this handler is the untyped one,
  // which the parser keeps.
  p.setElementType(type);
  p.replaceRoot(typed);
  // The literal of the name, which `value` equals: the report keeps a view.
  p.report().elementTyped(kElementTypes[type - kTokHlText]);
}

}  // namespace anno
