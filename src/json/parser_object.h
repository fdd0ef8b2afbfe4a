// JSONParserObject: the base of every handler of the JSON import. The
// parser (json_parser.h) hands each event to the handler on top of its
// stack: members whose name is a key of the key map reach the tag
// overloads, other members the key overloads. The defaults skip nested
// containers and ignore scalars, so a handler overrides only what it
// takes. The slot order of the virtual operations is fixed.
#ifndef ANNO_JSON_PARSER_OBJECT_H
#define ANNO_JSON_PARSER_OBJECT_H

#include <cstdint>

#include "anno/anno.h"
#include "anno/nuk/string.h"
#include "json/key_map.h"

namespace anno {

class JSONAnnoParser;

class ANNO_API JSONParserObject {
 public:
  JSONParserObject(JSONAnnoParser& parser, uint64_t doc);
  JSONParserObject(const JSONParserObject&) = delete;
  JSONParserObject& operator=(const JSONParserObject&) = delete;
  virtual ~JSONParserObject();

  /* 1 */ virtual void start_object(JSONTokentag tag);  // skips it
  /* 2 */ virtual void object_value(JSONTokentag tag, int value);
  /* 3 */ virtual void object_value(JSONTokentag tag, const nuk::String& value);
  /* 4 */ virtual void object_value(JSONTokentag tag, bool value);
  /* 5 */ virtual void object_value(JSONTokentag tag, double value);
  /* 6 */ virtual void object_value(JSONTokentag tag);                             // null
  /* 7 */ virtual void object_value(JSONTokentag tag, const nuk::WString& value);  // -> 3
  /* 8 */ virtual void object_value(const char* key, int value);
  /* 9 */ virtual void object_value(const char* key, const nuk::String& value);
  /* 10 */ virtual void object_value(const char* key, bool value);
  /* 11 */ virtual void object_value(const char* key, double value);
  /* 12 */ virtual void object_value(const char* key);                             // null
  /* 13 */ virtual void object_value(const char* key, const nuk::WString& value);  // -> 9
  /* 14 */ virtual void end_object();
  /* 15 */ virtual void start_array(JSONTokentag tag);  // skips it
  /* 16 */ virtual void array_value(const nuk::String& value);
  /* 17 */ virtual void array_value(int value);
  /* 18 */ virtual void array_value(bool value);
  /* 19 */ virtual void array_value(double value);
  /* 20 */ virtual void array_value();                           // null
  /* 21 */ virtual void array_value(const nuk::WString& value);  // -> 16
  /* 22 */ virtual void end_array();

  // Whether a member given twice fails the element (the default; a
  // property list's names are the producer's own).
  bool uniqueMembers = true;

 protected:
  JSONAnnoParser* parser;  // the parser that drives this handler
  uint64_t doc;            // the document the import adds to
};

}  // namespace anno

#endif  // ANNO_JSON_PARSER_OBJECT_H
