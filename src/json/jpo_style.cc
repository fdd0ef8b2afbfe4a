// Reading a style string: the declarations and what each one sets.
#include "json/jpo_style.h"

#include <cstring>

#include "anno/nuk/string_tokenizer.h"

namespace anno {

namespace {

bool contains(const nuk::String& value, const char* word) { return value.indexOf(word, 0) >= 0; }

}  // namespace

JPOStyle::JPOStyle(JSONAnnoParser& p, unsigned long long d, const nuk::String& text)
    : JSONParserObject(p, d) {
  parseCSS(reinterpret_cast<const unsigned char*>(text.chars()));
}

JPOStyle::~JPOStyle() {}

void JPOStyle::parseCSS(const unsigned char* text) {
  try {
    nuk::StringTokenizer declarations(reinterpret_cast<const char*>(text), ";", false);
    while (declarations.hasMoreTokens()) {
      nuk::String declaration = declarations.nextToken();
      nuk::StringTokenizer parts(declaration.chars(), ":;", false);
      nuk::String name = parts.nextToken();
      name.trim();
      nuk::String value = parts.nextToken();  // throws when there is none
      value.trim();
      applyDeclaration(name, value);
    }
  } catch (const nuk::Exception&) {
    // A declaration without a value ends the reading; what was read stays.
  }
}

void JPOStyle::addAttribute(uint16_t bit) {
  charAttrs |= bit;
  charAttrMask |= bit;
}

void JPOStyle::applyDeclaration(const nuk::String& name, const nuk::String& value) {
  struct Side {
    const char* colorName;
    const char* widthName;
    uint32_t* color;
    int32_t* width;
  };
  const Side sides[] = {
      {"border-top-color", "border-top-width", &borderTopColor, &borderTopWidth},
      {"border-left-color", "border-left-width", &borderLeftColor, &borderLeftWidth},
      {"border-bottom-color", "border-bottom-width", &borderBottomColor, &borderBottomWidth},
      {"border-right-color", "border-right-width", &borderRightColor, &borderRightWidth},
  };
  const char* n = name.chars();
  if (std::strcmp(n, "color") == 0) {
    hasTextColor = colorFromCSS(value.chars(), &textColor, nullptr);
  } else if (std::strcmp(n, "background-color") == 0) {
    hasBackColor = colorFromCSS(value.chars(), &backColor, &backAlpha);
  } else if (std::strcmp(n, "border") == 0) {
    if (parseBorder(value)) hasBorder = 1;
  } else if (std::strcmp(n, "text-decoration") == 0) {
    if (contains(value, "underline"))
      addAttribute(kAttrUnderline);
    else if (contains(value, "line-through"))
      addAttribute(kAttrLineThrough);
  } else if (std::strcmp(n, "font-weight") == 0) {
    if (contains(value, "bold")) addAttribute(kAttrBold);
  } else if (std::strcmp(n, "font-style") == 0) {
    if (contains(value, "italic")) addAttribute(kAttrItalic);
  } else {
    for (const Side& side : sides) {
      if (std::strcmp(n, side.colorName) == 0) {
        if (colorFromCSS(value.chars(), side.color, nullptr)) hasBorder = 1;
        return;
      }
      if (std::strcmp(n, side.widthName) == 0) {
        *side.width = parseCSSWidth(value);
        hasBorder = 1;
        return;
      }
    }
  }
}

bool JPOStyle::makeHiliteStyle(uint32_t styleId, VTRANNOHILITESTYLE81* out) const {
  if (!hasTextColor && !hasBackColor && charAttrs == 0) return false;
  *out = VTRANNOHILITESTYLE81{};
  out->size = sizeof(VTRANNOHILITESTYLE81);
  out->styleId = styleId;
  out->flags =
      (hasTextColor ? 0x1u : 0u) | (hasBackColor ? 0x2u : 0u) | (charAttrs != 0 ? 0x4u : 0u);
  out->textColor = textColor;
  out->backColor = backColor;
  out->charAttrs = charAttrs;
  out->charAttrMask = charAttrMask;
  out->auxValue = 0;
  return true;
}

}  // namespace anno
