// JPOAnno: the handler of an annotation element ("hl-text", "hl-rect",
// "hl-cell", "redaction"; "stamp" derives from it too). It collects the
// element's style, range, label, comment, properties and "ttrects" ranges,
// and at the element's closing brace adds the annotation: a text highlight
// (record type 1) for a character range, an area highlight (type 8) for an
// area range. Nothing reaches the document before that.
#ifndef ANNO_JSON_JPO_ANNO_H
#define ANNO_JSON_JPO_ANNO_H

#include <memory>
#include <optional>
#include <string>

#include "json/jpo_comment.h"
#include "json/jpo_property_list.h"
#include "json/jpo_range.h"
#include "json/jpo_style.h"
#include "json/parser_object.h"
#include "mapping/position_map.h"

namespace anno {

class ANNO_API JPOAnno : public JSONParserObject {
 public:
  JPOAnno(JSONAnnoParser& parser, uint64_t doc);
  ~JPOAnno() override;

  using JSONParserObject::object_value;
  // "range" and "properties" push their handler; unnamed objects inside
  // "ttrects" become its ranges.
  void start_object(JSONTokentag tag) override;
  // "style", "label", "comment".
  void object_value(JSONTokentag tag, const nuk::String& value) override;
  void object_value(JSONTokentag tag, const nuk::WString& value) override;
  // Adds the annotation; throws nuk::Exception with the store's code and
  // "Error adding annotations." when that fails.
  void end_object() override;
  // "ttrects" opens a new range list.
  void start_array(JSONTokentag tag) override;
  void end_array() override;

  // Adds what the element describes; a result code. A "ttrects" range
  // that cannot be added fails a redaction; for a highlight it and the
  // ranges after it are dropped with a warning.
  virtual uint32_t addAnno();
  virtual bool isRedaction() const;

  // One text highlight (type 1) / area highlight (type 8) over `r`
  // (null: the element's range); a result code. A text range is first
  // moved onto its quote; an empty or reversed one fails a redaction and
  // is a warning for a highlight. An area off the document's pages or
  // sections is a warning.
  uint32_t addTextHighlightAnno(const JPORange* r);
  uint32_t addAreaHighlightAnno(const JPORange* r);
  // Attach a comment / properties under an anchor id; result codes.
  uint32_t addComment(const JPOComment* c, unsigned id);
  uint32_t addAnnoComment(unsigned id);
  uint32_t addProperties(const JPOPropertyList* p, unsigned id);
  uint32_t addAnnoProperties(unsigned id);

 protected:
  // Adds each range of `list` as a text or area highlight by its kind,
  // stopping at the first failure; 15 for an empty list.
  uint32_t addRanges(const RangeList& list);
  // A fresh anchor id when the element has a comment or properties, else 0.
  uint32_t newAnchorId();
  // Records why the element cannot be added and returns `code`.
  uint32_t fail(uint32_t code, const std::string& cause);
  // fail(15) for a required member the element lacks.
  uint32_t missing(const char* member);
  // fail() for a character position the document cannot place.
  uint32_t unmapped(const char* member, int64_t charPos, uint32_t code);
  // Turns the given offsets of `r`, counted in `unit`, into the
  // document's UTF-16 positions; fails for a position inside a character
  // or past the end, unless the range has a quote, which then places it
  // (*inPlace false: the offsets do not count).
  uint32_t toDocumentUnits(const JPORange& r, uint32_t unit, int64_t* acc, int64_t* accend,
                           bool* inPlace);
  // Fails the element for UTF-16 positions between the halves of a
  // surrogate pair (when the document's text can be read).
  uint32_t wholeCharacters(int64_t acc, int64_t accend);
  // fail() for position `pos` of `member` inside a character.
  uint32_t insideACharacter(const char* member, int64_t pos, uint32_t unit);
  // Moves [*acc, *accend) onto the range's quote when the document's text
  // there differs: to its occurrence when there is exactly one (with a
  // notice when offsets were given); fails when it is nowhere or occurs
  // more than once (listing where, in `unit`).
  uint32_t anchorQuote(const JPORange& r, uint32_t unit, bool inPlace, int64_t* acc,
                       int64_t* accend);
  // Adds `record` as ANAddAnno would, through the pinned record (`read`:
  // the item its positions were mapped from, or null); a failure is
  // recorded as the cause.
  uint32_t storeAnno(uint32_t type, const void* record, const MappedItem* read = nullptr);

  const JPOStyle* style = nullptr;  // kept by the parser (see JSONAnnoParser::style)
  std::optional<JPORange> range;    // held in place: every element has one
  std::unique_ptr<JPOComment> comment;
  std::unique_ptr<JPOPropertyList> properties;
  std::unique_ptr<nuk::WString> label;
  bool hasTTRects = false;  // a "ttrects" array was opened
  bool inTTRects = false;   // it is being read
  std::unique_ptr<RangeList> ttrects;
};

// "hl-text", and "hl-rect"/"hl-cell": the range decides what is added.
class ANNO_API JPOHighlightTextAnno : public JPOAnno {
 public:
  JPOHighlightTextAnno(JSONAnnoParser& parser, uint64_t doc);
  ~JPOHighlightTextAnno() override;
};

class ANNO_API JPOHighlightAreaAnno : public JPOAnno {
 public:
  JPOHighlightAreaAnno(JSONAnnoParser& parser, uint64_t doc);
  ~JPOHighlightAreaAnno() override;
};

// "redaction": needs no style; with a "compound" list only the ranges of
// that list are added.
class ANNO_API JPORedactionAnno : public JPOAnno {
 public:
  JPORedactionAnno(JSONAnnoParser& parser, uint64_t doc);
  ~JPORedactionAnno() override;

  void start_object(JSONTokentag tag) override;
  void start_array(JSONTokentag tag) override;
  void end_array() override;
  uint32_t addAnno() override;
  bool isRedaction() const override;

 private:
  bool hasCompound = false;
  bool inCompound = false;
  std::unique_ptr<RangeList> compound;
};

}  // namespace anno

#endif  // ANNO_JSON_JPO_ANNO_H
