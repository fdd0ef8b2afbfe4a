// The property list handler.
#include "json/jpo_property_list.h"

#include <string>

#include "json/json_parser.h"

namespace anno {

namespace {

constexpr const char* kNotAString = "its value is not a string";
constexpr const char* kReservedName = "its name is a member name of the format";
constexpr size_t kUsualProperties = 4;

}  // namespace

JPOPropertyList::JPOPropertyList(JSONAnnoParser& p, uint64_t d) : JSONParserObject(p, d) {}

JPOPropertyList::~JPOPropertyList() {}

void JPOPropertyList::object_value(const char* key, const nuk::WString& value) {
  add(key, value);
}

void JPOPropertyList::object_value(const char* key, const nuk::String& value) {
  add(key, value);
}

template <class Text>
void JPOPropertyList::add(const char* key, const Text& value) {
  // Room for the usual few, so that growing copies no texts.
  if (properties_.empty()) properties_.reserve(kUsualProperties);
  properties_.emplace_back(key, value);
}

void JPOPropertyList::end_object() { parser->pop(); }

void JPOPropertyList::dropped(const char* why) {
  parser->report().warning(std::string("the property \"") + parser->memberName() +
                           "\" is dropped: " + why);
}

void JPOPropertyList::start_object(JSONTokentag) {
  dropped(kNotAString);
  parser->skipObject();
}

void JPOPropertyList::start_array(JSONTokentag) {
  dropped(kNotAString);
  parser->skipObject();
}

void JPOPropertyList::object_value(JSONTokentag, int) { dropped(kReservedName); }
void JPOPropertyList::object_value(JSONTokentag, const nuk::String&) { dropped(kReservedName); }
void JPOPropertyList::object_value(JSONTokentag, bool) { dropped(kReservedName); }
void JPOPropertyList::object_value(JSONTokentag, double) { dropped(kReservedName); }
void JPOPropertyList::object_value(JSONTokentag) { dropped(kReservedName); }
void JPOPropertyList::object_value(const char*, int) { dropped(kNotAString); }
void JPOPropertyList::object_value(const char*, bool) { dropped(kNotAString); }
void JPOPropertyList::object_value(const char*, double) { dropped(kNotAString); }
void JPOPropertyList::object_value(const char*) { dropped(kNotAString); }

}  // namespace anno
