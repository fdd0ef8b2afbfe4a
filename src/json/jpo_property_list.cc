// The property list handler.
#include "json/jpo_property_list.h"

#include "json/json_parser.h"

namespace anno {

// Gathers string members into a property list that is created with the first one, so a reader can
// tell "no properties" by null. The parser chooses the overload: keys that have a token arrive
// through the JSONTokentag forms, which here only count a warning, and other keys arrive as text
// and can become properties.
JPOPropertyList::JPOPropertyList(JSONAnnoParser& p, uint64_t d) : JSONParserObject(p, d) {}

JPOPropertyList::~JPOPropertyList() {}

void JPOPropertyList::object_value(const char* key, const nuk::WString& value) {
  if (!list_) list_.reset(new AnnoPropertyList());
  list_->setProperty(nuk::WString(key), value);
}

void JPOPropertyList::object_value(const char* key, const nuk::String& value) {
  object_value(key, nuk::WString(value));
}

void JPOPropertyList::end_object() { parser->pop(); }

void JPOPropertyList::dropped() { parser->report().warning(); }

void JPOPropertyList::start_object(JSONTokentag) {
  // A container costs one warning however much it holds, because the parser passes nothing on
  // until the container has closed.
  dropped();
  parser->skipObject();
}

void JPOPropertyList::start_array(JSONTokentag) {
  dropped();
  parser->skipObject();
}

void JPOPropertyList::object_value(JSONTokentag, int) { dropped(); }
void JPOPropertyList::object_value(JSONTokentag, const nuk::String&) { dropped(); }
void JPOPropertyList::object_value(JSONTokentag, bool) { dropped(); }
void JPOPropertyList::object_value(JSONTokentag, double) { dropped(); }
void JPOPropertyList::object_value(JSONTokentag) { dropped(); }
void JPOPropertyList::object_value(const char*, int) { dropped(); }
void JPOPropertyList::object_value(const char*, bool) { dropped(); }
void JPOPropertyList::object_value(const char*, double) { dropped(); }
void JPOPropertyList::object_value(const char*) { dropped(); }

}  // namespace anno
