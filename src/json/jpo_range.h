// JPORange: the "range" object of an element, and each range of its
// "ttrects" and "compound" lists: a character range ("acc", "accend", and
// the text it should hold: "quote" with "prefix" and "suffix") or an area
// of a page or section (edges, units). Pushed while its object is read;
// owned by its annotation handler. A member of the wrong JSON type, or a
// decimal where a whole number belongs, makes the element fail; an
// unknown member is reported as a warning.
#ifndef ANNO_JSON_JPO_RANGE_H
#define ANNO_JSON_JPO_RANGE_H

#include <memory>
#include <string>

#include "anno/nuk/linked_list.h"
#include "json/parser_object.h"

namespace anno {

class ANNO_API JPORange : public JSONParserObject {
 public:
  JPORange(JSONAnnoParser& parser, uint64_t doc);
  ~JPORange() override;

  using JSONParserObject::object_value;
  void start_object(JSONTokentag tag) override;
  void start_array(JSONTokentag tag) override;
  void object_value(JSONTokentag tag, int value) override;
  void object_value(JSONTokentag tag, const nuk::String& value) override;
  void object_value(JSONTokentag tag, bool value) override;
  void object_value(JSONTokentag tag, double value) override;
  void object_value(JSONTokentag tag) override;
  void object_value(const char* key, int value) override;
  void object_value(const char* key, const nuk::String& value) override;
  void object_value(const char* key, const nuk::WString& value) override;
  void object_value(const char* key, bool value) override;
  void object_value(const char* key, double value) override;
  void object_value(const char* key) override;
  // Takes itself off the parser's stack.
  void end_object() override;

  bool isRect = false;  // an area range ("rect" or "cell")
  int32_t acc = 0;      // character range
  int32_t accend = 0;
  bool hasAcc = false;  // the member was given
  bool hasAccEnd = false;
  // The text the range should hold, and what stands before and after it
  // (null: not given).
  std::unique_ptr<std::u16string> quote;
  std::unique_ptr<std::u16string> prefix;
  std::unique_ptr<std::u16string> suffix;
  int32_t page = 0;  // area position
  int32_t section = 0;
  int32_t left = 0;  // integer edges, in `units`
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t units = ANUNITS_PIXELS;
  int32_t embedId = -1;
  double leftExact = 0.0;  // edges as the producer measured them
  double rightExact = 100.0;
  double topExact = 0.0;
  double bottomExact = 100.0;

 private:
  // Fails the element: member `name` holds a value of the wrong kind.
  [[noreturn]] void wrongType(const char* name, const char* expected, const char* found);
  // Fails the element for a value of the wrong kind given to a member the
  // range knows; warns of one it does not know.
  void unexpected(JSONTokentag tag, const char* found);
  void unknownMember();
};

// The ranges of a "ttrects" or "compound" list, in document order; the
// list owns them.
class RangeList : public nuk::LinkedList<JPORange*> {
 public:
  RangeList() = default;
  ~RangeList() override;
};

}  // namespace anno

#endif  // ANNO_JSON_JPO_RANGE_H
