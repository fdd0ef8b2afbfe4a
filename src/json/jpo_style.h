// JPOStyle: the "style" member of an element, a string of CSS-like
// declarations, parsed once into colours, character attributes and
// borders. Text highlights turn it into a highlight style record; area
// highlights copy its fill and borders. It is never pushed on the stack.
//
// Declarations (names case-sensitive, values trimmed):
//   color, background-color           a colour (#rgb, #rrggbb, rgb(), rgba(),
//                                     hsl(), hsla(), or a CSS colour name)
//   border-{top,left,bottom,right}-color / -width
//   border                            "WIDTH STYLE COLOUR"
//   text-decoration                   "underline", else "line-through"
//   font-weight                       contains "bold"
//   font-style                        contains "italic"
#ifndef ANNO_JSON_JPO_STYLE_H
#define ANNO_JSON_JPO_STYLE_H

#include <cstdint>
#include <string>
#include <vector>

#include "anno/nuk/integer_trie.h"
#include "json/parser_object.h"

namespace anno {

// Character attribute bits of a style.
constexpr uint16_t kAttrUnderline = 0x1;
constexpr uint16_t kAttrItalic = 0x2;
constexpr uint16_t kAttrBold = 0x4;
constexpr uint16_t kAttrLineThrough = 0x8;

class ANNO_API JPOStyle : public JSONParserObject {
 public:
  // Parses `text` (see parseCSS).
  JPOStyle(JSONAnnoParser& parser, unsigned long long doc, const nuk::String& text);
  ~JPOStyle() override;

  // Reads the declarations of `text` (zero-terminated) into the fields.
  // Unknown declarations are ignored; reading stops at a declaration
  // without a value. What a producer may have got wrong (an unknown
  // property, a value the property cannot take) goes to `problems`.
  void parseCSS(const unsigned char* text);
  // One colour value; on success the colour (red in the low byte,
  // transparency in the high byte) and, when `alpha` is not null, the
  // opacity. On failure both are left as they are.
  static bool colorFromCSS(const char* css, unsigned* color, double* alpha);
  // One RGB channel (0-255) of an HSL colour.
  static int hueToRGB(double p, double q, double t);
  // A length ("2px", "1in", "12pt", a bare number = twips) in twips; 0
  // when there is no number.
  static int32_t parseCSSWidth(const nuk::String& value);
  // The "border" shorthand: all four sides get the width and colour.
  // False, with nothing set, unless width, line style and a valid colour
  // are given.
  bool parseBorder(const nuk::String& value);
  // The colour-name trie (built at the first call).
  static nuk::IntegerTrie& getColorMap();

  // The highlight style record of a text highlight with `styleId`; false
  // (out untouched) when the style sets no colour and no attribute.
  bool makeHiliteStyle(uint32_t styleId, VTRANNOHILITESTYLE81* out) const;

  uint32_t textColor = 0;
  uint32_t backColor = 0;
  double backAlpha = 0.0;     // opacity of background-color (1.0 without alpha)
  bool hasTextColor = false;  // the last "color" was valid
  bool hasBackColor = false;  // the last "background-color" was valid
  uint16_t charAttrs = 0;     // kAttr* bits set
  uint16_t charAttrMask = 0;  // kAttr* bits the style controls
  uint32_t borderTopColor = 0;
  int32_t borderTopWidth = 0;  // widths in twips
  uint32_t borderLeftColor = 0;
  int32_t borderLeftWidth = 0;
  uint32_t borderBottomColor = 0;
  int32_t borderBottomWidth = 0;
  uint32_t borderRightColor = 0;
  int32_t borderRightWidth = 0;
  uint32_t hasBorder = 0;  // 1 once a border declaration was taken

  // The parser's entry of the id under which this style's highlight record
  // was last added (see JSONAnnoParser::sharedStyleId), once looked up: the
  // record never changes, so neither does its entry.
  mutable const uint32_t* sharedIdSlot = nullptr;

  // One line for each problem of the style, in the order of the text.
  std::vector<std::string> problems;

 private:
  void applyDeclaration(const nuk::String& name, const nuk::String& value);
  // Adds a problem for a value of `name` that is not a colour, a length or
  // one of the property's keywords.
  void checkValue(const std::string& name, const std::string& value);
  void addAttribute(uint16_t bit);
};

}  // namespace anno

#endif  // ANNO_JSON_JPO_STYLE_H
