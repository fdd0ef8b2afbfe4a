// JPOImageStampDef: an "sdef" element, which defines a stamp image under a
// name, from a file or a URL, and hands the definition to the host as an
// item of a list option of the document (DAOPT_STAMPFILES or
// DAOPT_STAMPURLS). A definition without name or source is dropped.
#ifndef ANNO_JSON_JPO_STAMP_DEF_H
#define ANNO_JSON_JPO_STAMP_DEF_H

#include <memory>

#include "json/parser_object.h"

namespace anno {

class ANNO_API JPOImageStampDef : public JSONParserObject {
 public:
  JPOImageStampDef(JSONAnnoParser& parser, uint64_t doc);
  ~JPOImageStampDef() override;

  using JSONParserObject::object_value;
  // "stamp" (the name), "file", "url"; the source read last counts.
  void object_value(JSONTokentag tag, const nuk::String& value) override;
  void object_value(JSONTokentag tag, const nuk::WString& value) override;
  // Hands the definition to the host; what the host answers is not used.
  // Throws nuk::Exception 13 when the texts cannot be converted to UTF-8.
  void end_object() override;

 private:
  std::unique_ptr<nuk::WString> name;
  std::unique_ptr<nuk::WString> source;
  bool isFile = false;
};

}  // namespace anno

#endif  // ANNO_JSON_JPO_STAMP_DEF_H
