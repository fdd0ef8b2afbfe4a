// Default behaviour of the JSON handlers: nested containers are skipped
// whole, scalars ignored, wide strings narrowed to UTF-8 and passed on.
#include "json/parser_object.h"

#include "json/json_parser.h"

namespace anno {

// Supplies the fallback for each event a handler does not override. Containers are handed back to
// the parser to skip, so their contents do not arrive here. Wide strings are converted and
// dispatched again through the virtual call, so a subclass overriding just the nuk::String form
// receives both kinds. The parser is held by pointer and must outlive the handler.
JSONParserObject::JSONParserObject(JSONAnnoParser& p, uint64_t d) : parser(&p), doc(d) {}

JSONParserObject::~JSONParserObject() {}

// Without the skip, members of the nested object would reach this handler as if they were its own.
void JSONParserObject::start_object(JSONTokentag) { parser->skipObject(); }
void JSONParserObject::object_value(JSONTokentag, int) {}
void JSONParserObject::object_value(JSONTokentag, const nuk::String&) {}
void JSONParserObject::object_value(JSONTokentag, bool) {}
void JSONParserObject::object_value(JSONTokentag, double) {}
void JSONParserObject::object_value(JSONTokentag) {}
void JSONParserObject::object_value(JSONTokentag tag, const nuk::WString& value) {
  // The converted value selects the nuk::String overload, so this does not call itself.
  object_value(tag, value.toString());
}
void JSONParserObject::object_value(const char*, int) {}
void JSONParserObject::object_value(const char*, const nuk::String&) {}
void JSONParserObject::object_value(const char*, bool) {}
void JSONParserObject::object_value(const char*, double) {}
void JSONParserObject::object_value(const char*) {}
void JSONParserObject::object_value(const char* key, const nuk::WString& value) {
  object_value(key, value.toString());
}
void JSONParserObject::end_object() {}
void JSONParserObject::start_array(JSONTokentag) { parser->skipObject(); }
void JSONParserObject::array_value(const nuk::String&) {}
void JSONParserObject::array_value(int) {}
void JSONParserObject::array_value(bool) {}
void JSONParserObject::array_value(double) {}
void JSONParserObject::array_value() {}
void JSONParserObject::array_value(const nuk::WString& value) { array_value(value.toString()); }
void JSONParserObject::end_array() {}

}  // namespace anno
