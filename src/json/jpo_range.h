// JPORange: the "range" object of an element, and each range of its
// "ttrects" and "compound" lists: a character range ("acc", "accend") or
// an area of a page or section (edges, units). Pushed while its object is
// read; owned by its annotation handler.
#ifndef ANNO_JSON_JPO_RANGE_H
#define ANNO_JSON_JPO_RANGE_H

#include "json/parser_object.h"
#include "anno/nuk/linked_list.h"

namespace anno {

class ANNO_API JPORange : public JSONParserObject {
 public:
  JPORange(JSONAnnoParser& parser, uint64_t doc);
  ~JPORange() override;

  using JSONParserObject::object_value;
  void object_value(JSONTokentag tag, int value) override;
  void object_value(JSONTokentag tag, const nuk::String& value) override;
  void object_value(JSONTokentag tag, double value) override;
  // Takes itself off the parser's stack.
  void end_object() override;

  bool isRect = false;  // an area range ("rect" or "cell")
  int32_t acc = 0;      // character range
  int32_t accend = 0;
  int32_t page = 0;     // area position
  int32_t section = 0;
  int32_t left = 0;     // integer edges, in `units`
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t units = ANUNITS_PIXELS;
  int32_t embedId = -1;
  double leftExact = 0.0;  // edges as the producer measured them
  double rightExact = 100.0;
  double topExact = 0.0;
  double bottomExact = 100.0;
};

// The ranges of a "ttrects" or "compound" list, in document order; the
// list owns them.
class ANNO_API RangeList : public nuk::LinkedList<JPORange*> {
 public:
  RangeList() = default;
  ~RangeList() override;
};

}  // namespace anno

#endif  // ANNO_JSON_JPO_RANGE_H
