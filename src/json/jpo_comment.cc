// The comment handler.
#include "json/jpo_comment.h"

#include "json/json_parser.h"

namespace anno {

// Holds the last text read under either key in one UTF-16 field, which 8-bit strings are converted
// to fit, and takes itself off the parser's stack when its object closes.
JPOComment::JPOComment(JSONAnnoParser& p, uint64_t d) : JSONParserObject(p, d) {}

JPOComment::~JPOComment() {}

void JPOComment::start_object(JSONTokentag) { parser->skipObject(); }

void JPOComment::object_value(JSONTokentag tag, const nuk::String& value) {
  if (tag == kTokText || tag == kTokComment) text_.reset(new nuk::WString(value));
}

void JPOComment::object_value(JSONTokentag tag, const nuk::WString& value) {
  if (tag == kTokText || tag == kTokComment) text_.reset(new nuk::WString(value));
}

void JPOComment::end_object() { parser->pop(); }

}  // namespace anno
