// Turning an element into its typed handler at its "type" member.
#include "json/jpo_unknown.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "json/jpo_anno.h"
#include "json/jpo_stamp.h"
#include "json/jpo_stamp_def.h"
#include "json/json_parser.h"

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

// Edits (insertions, deletions, substitutions) between a and b, letters
// compared without case.
size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The warning for a "type" that names no element type, with the type it
// differs from by case or by one or two letters.
std::string unknownTypeWarning(const std::string& value) {
  std::string text = "the element's \"type\" \"" + value + "\" names no element type";
  std::string_view nearest;
  size_t best = 3;
  for (const std::string_view known : kElementTypes) {
    const size_t d = editDistance(value, known);
    if (d < best) {
      best = d;
      nearest = known;
    }
  }
  if (!nearest.empty()) {
    text += " (did you mean \"";
    text += nearest;
    text += "\"?)";
  }
  return text + "; the element is skipped";
}

}  // namespace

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
  p.replaceRoot(typed);
  // The literal of the name, which `value` equals: the report keeps a view.
  p.report().elementTyped(kElementTypes[type - kTokHlText]);
}

}  // namespace anno
