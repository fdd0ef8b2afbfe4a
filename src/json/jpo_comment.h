// JPOComment: the "comment" of an annotation element, kept as UTF-16 until
// the annotation is added under its anchor id.
#ifndef ANNO_JSON_JPO_COMMENT_H
#define ANNO_JSON_JPO_COMMENT_H

#include <memory>

#include "json/parser_object.h"

namespace anno {

class ANNO_API JPOComment : public JSONParserObject {
 public:
  JPOComment(JSONAnnoParser& parser, uint64_t doc);
  ~JPOComment() override;

  using JSONParserObject::object_value;
  // Nested objects are skipped, as by default.
  void start_object(JSONTokentag tag) override;
  // "text" and "comment" set the text; a later value replaces it.
  void object_value(JSONTokentag tag, const nuk::String& value) override;
  void object_value(JSONTokentag tag, const nuk::WString& value) override;
  // Takes itself off the parser's stack.
  void end_object() override;

  // The comment's text, or null.
  const nuk::WString* text() const { return text_.get(); }

 private:
  std::unique_ptr<nuk::WString> text_;
};

}  // namespace anno

#endif  // ANNO_JSON_JPO_COMMENT_H
