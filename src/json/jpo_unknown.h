// JPOUnknown: the root handler of an element until its "type" member is
// read. A known type replaces it by the typed handler; any other value
// drops the element. The members before "type" never reach it: the parser
// keeps them for the typed handler.
#ifndef ANNO_JSON_JPO_UNKNOWN_H
#define ANNO_JSON_JPO_UNKNOWN_H

#include "json/parser_object.h"

namespace anno {

// Whether an element of `type` (a token of an element type) takes the
// member `member`; members it does not take are reported and ignored.
bool elementTakes(JSONTokentag type, JSONTokentag member);

class ANNO_API JPOUnknown : public JSONParserObject {
 public:
  JPOUnknown(JSONAnnoParser& parser, uint64_t doc);
  ~JPOUnknown() override;

  using JSONParserObject::object_value;
  // "type": destroys this handler (see JSONAnnoParser::replaceRoot).
  void object_value(JSONTokentag tag, const nuk::String& value) override;
};

}  // namespace anno

#endif  // ANNO_JSON_JPO_UNKNOWN_H
