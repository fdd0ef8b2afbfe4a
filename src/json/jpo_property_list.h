// JPOPropertyList: the "properties" object of an element. Members whose
// value is a string become properties; members named like a key of the
// format ("type", "page", ...) and members with other values are dropped,
// each counted as a warning of the import.
#ifndef ANNO_JSON_JPO_PROPERTY_LIST_H
#define ANNO_JSON_JPO_PROPERTY_LIST_H

#include <vector>

#include "anno/nuk/string.h"
#include "json/parser_object.h"

namespace anno {

class ANNO_API JPOPropertyList : public JSONParserObject {
 public:
  JPOPropertyList(JSONAnnoParser& parser, uint64_t doc);
  ~JPOPropertyList() override;

  using JSONParserObject::object_value;
  void object_value(const char* key, const nuk::String& value) override;
  void object_value(const char* key, const nuk::WString& value) override;
  // Takes itself off the parser's stack.
  void end_object() override;

  // A property as read: where its name and its value begin in text().
  struct Property {
    int key;
    int value;
  };
  // The properties in reading order; a name read again is listed again
  // (adding them in this order leaves the first name with the last value).
  const std::vector<Property>& properties() const { return properties_; }
  // The zero-terminated UTF-16 text at `offset` of a Property.
  const uint16_t* text(int offset) const { return texts_.chars() + offset; }

  // Dropped members: counted, otherwise as the defaults.
  void start_object(JSONTokentag tag) override;
  void start_array(JSONTokentag tag) override;
  void object_value(JSONTokentag tag, int value) override;
  void object_value(JSONTokentag tag, const nuk::String& value) override;
  void object_value(JSONTokentag tag, bool value) override;
  void object_value(JSONTokentag tag, double value) override;
  void object_value(JSONTokentag tag) override;
  void object_value(const char* key, int value) override;
  void object_value(const char* key, bool value) override;
  void object_value(const char* key, double value) override;
  void object_value(const char* key) override;

 private:
  void dropped(const char* why);
  // Appends `key` (UTF-8) and a zero unit to texts_; its offset.
  int appendKey(const char* key);
  void add(int key, int value);

  std::vector<Property> properties_;
  // Every name and value of the element, each followed by a zero unit, in
  // one buffer, so that reading a property allocates nothing of its own.
  nuk::WString texts_;
};

}  // namespace anno

#endif  // ANNO_JSON_JPO_PROPERTY_LIST_H
