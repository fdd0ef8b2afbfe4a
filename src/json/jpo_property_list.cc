// The property list handler.
#include "json/jpo_property_list.h"

#include <cstring>
#include <string>

#include "json/json_parser.h"

namespace anno {

namespace {

constexpr const char* kNotAString = "its value is not a string";
constexpr const char* kReservedName = "its name is a member name of the format";
constexpr size_t kUsualProperties = 4;
// Counted in UTF-16 units over names, values and their closing zeros together.
constexpr int kUsualTextUnits = 64;

}  // namespace

JPOPropertyList::JPOPropertyList(JSONAnnoParser& p, uint64_t d) : JSONParserObject(p, d) {
  // A repeated name is accepted here: each reading gets its own entry, and the order of the
  // entries decides which value lasts.
  uniqueMembers = false;
}

JPOPropertyList::~JPOPropertyList() {}

// Stores offsets, not pointers, because a later append may move the buffer. With "ab": "xy" read
// first, the key is at 0, the value at 3, and the next key starts at 6.
void JPOPropertyList::object_value(const char* key, const nuk::WString& value) {
  const int keyAt = appendKey(key);
  const int valueAt = texts_.length();
  texts_.append(value);
  texts_.append(uint16_t{0});
  add(keyAt, valueAt);
}

void JPOPropertyList::object_value(const char* key, const nuk::String& value) {
  const int keyAt = appendKey(key);
  // Taken from the buffer after the key is in, since the UTF-8 byte count does not tell the UTF-16
  // length: a two-byte "é" becomes one unit.
  const int valueAt = texts_.length();
  texts_.appendUTF8(value.chars(), value.length());
  texts_.append(uint16_t{0});
  add(keyAt, valueAt);
}

int JPOPropertyList::appendKey(const char* key) {
  if (properties_.empty()) {
    // Room for the usual few, so that reading them grows nothing.
    properties_.reserve(kUsualProperties);
    texts_.insureCapacity(kUsualTextUnits);
  }
  const int at = texts_.length();
  texts_.appendUTF8(key, static_cast<int>(std::strlen(key)));
  texts_.append(uint16_t{0});
  return at;
}

void JPOPropertyList::add(int key, int value) { properties_.push_back(Property{key, value}); }

void JPOPropertyList::end_object() { parser->pop(); }

// Reads the name of the member the parser is on, so callers report before they skip the value.
void JPOPropertyList::dropped(const char* why) {
  parser->report().notice(std::string("the property \"") + parser->memberName() +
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

// The tag overloads receive members named like a key of the format, which are dropped whatever
// their value, even a string. The name overloads below receive free names, where only the value's
// type is at fault.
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
