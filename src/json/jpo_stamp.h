// JPOImageStampAnno: a "stamp" element, which places the stamp definition
// it names on a rectangle of a page or section as an annotation of record
// type 9. It reads "range" and "properties" as the other annotation
// elements do; "label", "comment" and "style" do not apply to stamps.
#ifndef ANNO_JSON_JPO_STAMP_H
#define ANNO_JSON_JPO_STAMP_H

#include <memory>

#include "json/jpo_anno.h"

namespace anno {

class ANNO_API JPOImageStampAnno : public JPOAnno {
 public:
  JPOImageStampAnno(JSONAnnoParser& parser, uint64_t doc);
  ~JPOImageStampAnno() override;

  using JPOAnno::object_value;
  // "stamp" (the name) and "sizing".
  void object_value(JSONTokentag tag, const nuk::String& value) override;
  // "opacity", limited to 0 .. 1; an integer opacity is ignored.
  void object_value(JSONTokentag tag, double value) override;
  // "stamp" in UTF-8; throws nuk::Exception 13 when it cannot be converted.
  void object_value(JSONTokentag tag, const nuk::WString& value) override;
  uint32_t addAnno() override;

 private:
  float opacity = 1.0f;
  int32_t sizing = 1;                      // 1 scale, 2 stretch, 3 image
  std::unique_ptr<nuk::String> stampName;  // 8-bit (UTF-8) name
};

}  // namespace anno

#endif  // ANNO_JSON_JPO_STAMP_H
