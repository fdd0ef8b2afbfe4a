// JPOUnknown: the root handler of an element until its "type" member is
// read. A known type replaces it by the typed handler; any other value
// drops the element. Members before "type" are ignored or skipped.
#ifndef ANNO_JSON_JPO_UNKNOWN_H
#define ANNO_JSON_JPO_UNKNOWN_H

#include "json/parser_object.h"

namespace anno {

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
